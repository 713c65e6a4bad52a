#pragma once
// Clang's thread-safety attributes under short names, so that the compiler checks which lock guards
// which data and which functions need a lock held (`-Wthread-safety`, on in every clang build). Other
// compilers see nothing.
//
// A class of lock is a capability (`VOZIZU_CAPABILITY`); a member it guards says so with
// `VOZIZU_GUARDED_BY(mutex_)`; a function that needs the lock held says `VOZIZU_REQUIRES(mutex_)`.
// Locks are taken through scoped guards (`VOZIZU_SCOPED_CAPABILITY`), as `vozizu::MutexLock` does,
// because the analysis sees nothing that happens inside the standard library's own guards.

#if defined(__clang__)
#define VOZIZU_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VOZIZU_THREAD_ANNOTATION(x)
#endif

#define VOZIZU_CAPABILITY(kind) VOZIZU_THREAD_ANNOTATION(capability(kind))
#define VOZIZU_SCOPED_CAPABILITY VOZIZU_THREAD_ANNOTATION(scoped_lockable)
#define VOZIZU_GUARDED_BY(lock) VOZIZU_THREAD_ANNOTATION(guarded_by(lock))
#define VOZIZU_PT_GUARDED_BY(lock) VOZIZU_THREAD_ANNOTATION(pt_guarded_by(lock))
#define VOZIZU_REQUIRES(...) VOZIZU_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define VOZIZU_EXCLUDES(...) VOZIZU_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define VOZIZU_ACQUIRE(...) VOZIZU_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VOZIZU_RELEASE(...) VOZIZU_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define VOZIZU_TRY_ACQUIRE(...) VOZIZU_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define VOZIZU_RETURN_CAPABILITY(lock) VOZIZU_THREAD_ANNOTATION(lock_returned(lock))
#define VOZIZU_NO_THREAD_SAFETY_ANALYSIS VOZIZU_THREAD_ANNOTATION(no_thread_safety_analysis)
