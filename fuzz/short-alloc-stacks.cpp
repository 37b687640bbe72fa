// For targets that allocate mostly inside code built without frame pointers (Qt, the
// core): the fast unwinder follows whatever their frame register holds, so nearly every
// allocation records a new stack and the sanitizer's stack store grows without bound
// (a million entries in 30 s) until its lookups take most of the run. Two frames keep
// it bounded and change no check; ASAN_OPTIONS=malloc_context_size=30 replays a
// finding with whole allocation stacks.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=2";
}
