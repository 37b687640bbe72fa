/* A module for the loader tests, written in C. RIR_TEST_VARIANT picks its behaviour:
 * 0 a normal module, 1 built for a newer interface, 2 its load fails. */
#include <rir/rir-module.h>

#include <stdio.h>
#include <stdlib.h>

#if RIR_TEST_VARIANT == 1
static rir_module_t *module_pointer;
void rir_module_set_pointer(rir_module_t *module)
{
    module_pointer = module;
}
rir_module_t *rir_current_module(void)
{
    return module_pointer;
}
uint32_t rir_module_ver(void)
{
    /* The major version sits in the top byte, so one more than LIBRIR_API_MAJOR_VER makes this
       module newer than the loader. A major of 1 would give 0x02000000. */
    return (uint32_t)(LIBRIR_API_MAJOR_VER + 1) << 24;
}
#else
RIR_DECLARE_MODULE()
#endif
RIR_MODULE_USE_DEFAULT_LOCALE("rir-test-module", "en-US")

static int load_count;
static int post_load_count;

MODULE_EXPORT int rir_test_module_load_count(void);
int rir_test_module_load_count(void)
{
    return load_count;
}

MODULE_EXPORT int rir_test_module_post_load_count(void);
int rir_test_module_post_load_count(void)
{
    return post_load_count;
}

bool rir_module_load(void)
{
    /* Counted before the result is chosen, so the variant that returns false counts its call too. */
    ++load_count;
#if RIR_TEST_VARIANT == 2
    return false;
#else
    return true;
#endif
}

void rir_module_post_load(void)
{
    ++post_load_count;
}

void rir_module_unload(void)
{
    /* The variable names a file that receives one line at each unload. Unset, the module leaves no
       trace. */
    const char *mark = getenv("RIR_TEST_MODULE_UNLOAD_MARK");
    if (!mark)
        return;
    /* Append mode keeps earlier lines, so two unloads would show as two lines. */
    FILE *file = fopen(mark, "a");
    if (file) {
        fputs("unloaded\n", file);
        fclose(file);
    }
}

const char *rir_module_description(void)
{
    return "RIR test module for the loader";
}

const char *rir_module_name(void)
{
    return "RIR test module";
}

bool rir_is_internal_module(void)
{
    return false;
}
