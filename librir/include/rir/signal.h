/* Signals of the RIR core: declared by text signature, connected at any time from any thread.
 * A signal runs its handlers on the raising thread; a handler may connect and disconnect
 * (itself included) while it runs. */
#pragma once

/* This folder is on the include path, so <signal.h> finds this file first: pass the
 * system header on as well. */
#include_next <signal.h>

#include <stdbool.h>

#include "calldata.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct signal_handler signal_handler_t;
typedef void (*signal_callback_t)(void *data, calldata_t *cd);
typedef void (*global_signal_callback_t)(void *data, const char *signal, calldata_t *cd);

EXPORT signal_handler_t *signal_handler_create(void);
/* The handler goes when it is destroyed and every connect_ref connection is gone. */
EXPORT void signal_handler_destroy(signal_handler_t *handler);

/* Declares a signal, e.g. "void source_notify(ptr source, int message, int sub_code)".
 * Declaring the same name again keeps the first signature; false on a malformed text. */
EXPORT bool signal_handler_add(signal_handler_t *handler, const char *signal_decl);
/* A NULL-terminated list of declarations; false when any fails. */
EXPORT bool signal_handler_add_array(signal_handler_t *handler, const char **signal_decls);
EXPORT bool signal_handler_has_signal(signal_handler_t *handler, const char *signal);
/* The declaration text of a signal, or NULL. */
EXPORT const char *signal_handler_get_decl(signal_handler_t *handler, const char *signal);

/* Connecting to an undeclared signal is refused with a log line. The same callback and
 * data pair is connected once. */
EXPORT void signal_handler_connect(signal_handler_t *handler, const char *signal, signal_callback_t callback,
                                   void *data);
/* Also keeps the handler alive until this connection is disconnected. */
EXPORT void signal_handler_connect_ref(signal_handler_t *handler, const char *signal, signal_callback_t callback,
                                       void *data);
EXPORT void signal_handler_disconnect(signal_handler_t *handler, const char *signal, signal_callback_t callback,
                                      void *data);

/* Global callbacks see every signal raised on the handler. */
EXPORT void signal_handler_connect_global(signal_handler_t *handler, global_signal_callback_t callback, void *data);
EXPORT void signal_handler_disconnect_global(signal_handler_t *handler, global_signal_callback_t callback, void *data);

EXPORT void signal_handler_signal(signal_handler_t *handler, const char *signal, calldata_t *params);

/* The core's global signal handler; lives for the process. */
EXPORT signal_handler_t *rir_get_signal_handler(void);

#ifdef __cplusplus
}
#endif
