/* Procedures: named calls with calldata parameters and results. */
#pragma once

#include <stdbool.h>

#include "calldata.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct proc_handler proc_handler_t;
typedef void (*proc_handler_proc_t)(void *data, calldata_t *cd);

EXPORT proc_handler_t *proc_handler_create(void);
EXPORT void proc_handler_destroy(proc_handler_t *handler);

/* Declares and binds a procedure, e.g. "void get_last_replay(out string path)".
 * A name that exists already keeps its first binding; false then or on a malformed text. */
EXPORT bool proc_handler_add(proc_handler_t *handler, const char *decl_string, proc_handler_proc_t proc, void *data);
/* False when no procedure of that name exists. */
EXPORT bool proc_handler_call(proc_handler_t *handler, const char *name, calldata_t *params);

#ifdef __cplusplus
}
#endif
