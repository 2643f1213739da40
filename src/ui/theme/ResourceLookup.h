#pragma once

/** Finds an embedded resource by name: its bytes and their count, or null and 0. The generated namespaces'
    getNamedResource (BinaryData, InterfaceFaceData) have this shape; a lookup that finds nothing stands in for a
    build without the resource. */
using ResourceLookup = const char* (*) (const char* resourceName, int& sizeInBytes);
