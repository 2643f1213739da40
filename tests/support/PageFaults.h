#pragma once

#if defined(__linux__)
 #include <sys/resource.h>
#endif

// The minor page faults the calling thread has taken so far (a first write to a page of fresh memory is one); -1
// where the system does not count them per thread.
inline long minorFaultsOfThisThread()
{
#if defined(__linux__)
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
#else
    return -1;
#endif
}
