// Loaded by the dynamic-library tests.
extern "C" int vex_dltest_answer()
{
    return 42;
}
