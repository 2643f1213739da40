#pragma once

// A look-up of embedded resources that finds none, as in a build without them.
namespace MissingResources
{
inline const char* findNothing (const char*, int& size)
{
    size = 0;
    return nullptr;
}
} // namespace MissingResources
