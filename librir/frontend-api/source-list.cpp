// The growing list of source references handed out by the frontend table.
#include "rir-frontend-api.h"

#include <rir/bmem.h>
#include <rir/rir-source.h>

void rir_frontend_source_list_push(rir_frontend_source_list *list, rir_source_t *source)
{
    if (!list)
        return;
    if (list->num == list->capacity) {
        size_t capacity = list->capacity ? list->capacity * 2 : 8;
        if (capacity < list->num + 1)
            capacity = list->num + 1;
        list->array = static_cast<rir_source_t **>(brealloc(list->array, capacity * sizeof(rir_source_t *)));
        list->capacity = capacity;
    }
    list->array[list->num++] = source;
}

void rir_frontend_source_list_free(rir_frontend_source_list *list)
{
    if (!list)
        return;
    for (size_t i = 0; i < list->num; ++i) {
        if (list->array[i])
            rir_source_release(list->array[i]);
    }
    bfree(list->array);
    list->array = nullptr;
    list->num = 0;
    list->capacity = 0;
}
