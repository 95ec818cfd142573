// Stand-ins for a front-end module in the loader's tests: built with ATELIER_OTHER_BUILD, a
// module of another build of the package, whose factory makes nothing for this build's key;
// without, a library that is no front end at all.
#include <cstdint>

#ifdef ATELIER_OTHER_BUILD
extern "C" [[gnu::visibility("default")]] void* atelier_make_frontend(uint64_t, const char*) {
    return nullptr;
}
#else
extern "C" [[gnu::visibility("default")]] int atelier_stand_in() {
    return 0;
}
#endif
