/* The product's property kinds: constructors and readers. p is a property, idx an item index from 0. */
#pragma once

#include "rir-defs.h"
#include "rir-properties.h"

RIR_C_BEGIN

#define VEX_PROPERTY_TYPE_BASE 0x6AF80000
enum vex_property_type {
    VEX_PROPERTY_MOBILE_GUIDER = 0x6AF80001,
    VEX_PROPERTY_H_LINE = 0x6AF80002,
    VEX_PROPERTY_TEXT_CONTENT = 0x6AF80003,
    VEX_PROPERTY_BOOL_GROUP = 0x6AF80004,
    VEX_PROPERTY_BUTTON_GROUP = 0x6AF80005,
    VEX_PROPERTY_CUSTOM_GROUP = 0x6AF80006,
    VEX_PROPERTY_BGM_MUSIC_LIST = 0x6AF80007,
    VEX_PROPERTY_TIPS = 0x6AF80008,
    VEX_PROPERTY_CHAT_TEMPLATE_LIST = 0x6AF80009,
    VEX_PROPERTY_CHAT_FONT_SIZE = 0x6AF8000A,
    VEX_PROPERTY_TM_TAB = 0x6AF8000B,
    VEX_PROPERTY_TM_TEMPLATE_TAB = 0x6AF8000C,
    VEX_PROPERTY_TM_TAB_TEMPLATE_LIST = 0x6AF8000D,
    VEX_PROPERTY_DEFAULT_TEXT = 0x6AF8000E,
    VEX_PROPERTY_TM_TEXT_CONTENT = 0x6AF8000F,
    VEX_PROPERTY_TM_TEXT = 0x6AF80010,
    VEX_PROPERTY_TM_COLOR = 0x6AF80011,
    VEX_PROPERTY_TM_MOTION = 0x6AF80012,
    VEX_PROPERTY_SELECT_REGION = 0x6AF80013,
    VEX_PROPERTY_IMAGE_GROUP = 0x6AF80014,
    VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP = 0x6AF80015,
    VEX_PROPERTY_CHECKBOX = 0x6AF80016,
    VEX_PROPERTY_CAMERA_VIRTUAL_BACKGROUND_STATE = 0x6AF80017,
    VEX_PROPERTY_VIRTUAL_BACKGROUND_RESOURCE = 0x6AF80018,
    VEX_PROPERTY_SWITCH = 0x6AF80019,
    VEX_PROPERTY_MOBILE_HELP = 0x6AF8001A,
    VEX_PROPERTY_MOBILE_NAME = 0x6AF8001B,
    VEX_PROPERTY_MOBILE_STATUS = 0x6AF8001C,
    VEX_PROPERTY_FONT_SIMPLE = 0x6AF8001D,
    VEX_PROPERTY_COLOR_CHECKBOX = 0x6AF8001E,
    VEX_PROPERTY_TEMPLATE_LIST = 0x6AF80020,
    VEX_PROPERTY_COLOR_ALPHA_CHECKBOX = 0x6AF80021,
    VEX_PROPERTY_CT_DISPLAY = 0x6AF80022,
    VEX_PROPERTY_CT_OPTIONS = 0x6AF80023,
    VEX_PROPERTY_CT_MOTION = 0x6AF80024,
    VEX_PROPERTY_CT_FONT = 0x6AF80025,
    VEX_PROPERTY_CT_TEXT_COLOR = 0x6AF80026,
    VEX_PROPERTY_CT_BK_COLOR = 0x6AF80027,
    VEX_PROPERTY_CT_BK_TEMPLATE = 0x6AF80028,
    VEX_PROPERTY_CT_BK_CUSTOM_COLOR = 0x6AF80029,
    VEX_PROPERTY_SPONSOR = 0x6AF8002A,
    VEX_PROPERTY_CAPTURE_GUIDE = 0x6AF8002B,
};

/* Row flags. */
#define VEX_PROPERTY_FLAG_NO_LABEL_HEADER (1 << 0)
#define VEX_PROPERTY_FLAG_NO_LABEL_SINGLE (1 << 1)
#define VEX_PROPERTY_FLAG_SUB_LABEL (1 << 2)
#define VEX_PROPERTY_FLAG_BUTTON_WIDTH_FIXED (1 << 4)
#define VEX_PROPERTY_FLAG_TIPS_NOT_ELIDED (1 << 5)
#define VEX_PROPERTY_FLAG_LIST_LISTEN_BUTTON (1 << 6)

enum vex_image_style_type {
    VEX_IMAGE_STYLE_TYPE_0 = 0,
    VEX_IMAGE_STYLE_TYPE_1 = 1,
    VEX_IMAGE_STYLE_TYPE_2 = 2,
    VEX_IMAGE_STYLE_TYPE_3 = 3,
    VEX_IMAGE_STYLE_TYPE_4 = 4,
    VEX_IMAGE_STYLE_TYPE_5 = 5,
};

/* Item kinds of custom groups; 0 ends a visualizer group. */
enum vex_custom_group_item_type {
    VEX_CUSTOM_GROUP_END = 0,
    VEX_CUSTOM_GROUP_INT = 4,
};

typedef bool (*vex_property_group_clicked_t)(rir_properties_t *props, rir_property_t *property, void *data, int idx);

/* Constructors. */
EXPORT rir_property_t *vex_properties_create(rir_properties_t *props, enum vex_property_type type, const char *name,
                                             const char *description);
EXPORT rir_property_t *vex_properties_add_tips(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *vex_properties_bgm_add_tips(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *vex_properties_bgm_add_list(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *vex_properties_tm_add_tab(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *vex_properties_add_image_group(rir_properties_t *props, const char *name,
                                                      const char *description, int rows, int columns,
                                                      enum vex_image_style_type style);
EXPORT rir_property_t *vex_properties_add_bool_group(rir_properties_t *props, const char *name,
                                                     const char *description);
EXPORT rir_property_t *vex_properties_add_button_group(rir_properties_t *props, const char *name,
                                                       const char *description);
EXPORT rir_property_t *vex_properties_add_custom_group(rir_properties_t *props, const char *name,
                                                       const char *description, int row, int column);
/* A grid of labelled integer items, columns wide; an item of kind 0 ends the group. */
EXPORT rir_property_t *vex_properties_add_visualizer_custom_group(rir_properties_t *props, const char *name,
                                                                  const char *description, int first, int columns);
EXPORT rir_property_t *vex_properties_add_line(rir_properties_t *props, const char *name, const char *description);
EXPORT rir_property_t *vex_properties_add_font_simple(rir_properties_t *props, const char *name,
                                                      const char *description);
EXPORT rir_property_t *vex_properties_add_color_checkbox(rir_properties_t *props, const char *name,
                                                         const char *description);
EXPORT rir_property_t *vex_properties_virtual_background_add_resource(rir_properties_t *props, const char *name,
                                                                      const char *description);

EXPORT void vex_property_bgm_list_clear(rir_property_t *p);
EXPORT size_t vex_property_bgm_list_add_item(rir_property_t *p, const char *name, const char *producer, const char *url,
                                             int duration, int duration_type, int flags);
EXPORT size_t vex_property_image_group_add_item(rir_property_t *p, const char *name, const char *url, long long val);
EXPORT size_t vex_property_bool_group_add_item(rir_property_t *p, const char *name, const char *tooltip, bool enabled,
                                               vex_property_group_clicked_t callback);
EXPORT size_t vex_property_button_group_add_item(rir_property_t *p, const char *name, const char *desc, bool enabled,
                                                 vex_property_group_clicked_t callback);
EXPORT void vex_property_button_group_set_item_highlight(rir_property_t *p, size_t idx, bool highlight);
EXPORT void vex_property_button_group_set_item_desc(rir_property_t *p, size_t idx, const char *desc);
EXPORT void vex_property_button_group_set_item_enabled(rir_property_t *p, size_t idx, bool enabled);
EXPORT void vex_property_bool_group_set_item_enabled(rir_property_t *p, size_t idx, bool enabled);
EXPORT size_t vex_property_custom_group_add_int(rir_property_t *p, const char *name, const char *sub_label, int min,
                                                int max, int step);
EXPORT size_t vex_property_visualizer_custom_group_add_int(rir_property_t *p, const char *setting, const char *label,
                                                           int min, int max, int step, const char *suffix);
EXPORT size_t vex_property_visualizer_custom_group_add_end(rir_property_t *p);
/* The callback a mobile name row's button runs; true asks for a rebuild of the form. */
EXPORT void vex_property_set_clicked_callback(rir_property_t *p, rir_property_clicked_t callback);
EXPORT void vex_property_set_flags(rir_property_t *p, uint32_t flags);
EXPORT void vex_property_set_length_limit(rir_property_t *p, int max_length);
EXPORT void vex_property_set_placeholder(rir_property_t *p, const char *placeholder);
EXPORT void vex_property_set_text_content(rir_property_t *p, const char *content);
EXPORT void vex_property_set_capture_guide_url(rir_property_t *p, const char *url);

/* Readers. */
EXPORT uint32_t vex_property_get_flags(rir_property_t *p);
EXPORT const char *vex_property_get_placeholder(rir_property_t *p);
EXPORT const char *vex_property_get_text_content(rir_property_t *p);
EXPORT const char *vex_property_get_capture_guide_url(rir_property_t *p);
EXPORT int vex_property_get_length_limit(rir_property_t *p);

EXPORT size_t vex_property_bool_group_item_count(rir_property_t *p);
EXPORT const char *vex_property_bool_group_item_desc(rir_property_t *p, size_t idx);
EXPORT bool vex_property_bool_group_item_enabled(rir_property_t *p, size_t idx);
EXPORT const char *vex_property_bool_group_item_tooltip(rir_property_t *p, size_t idx);
EXPORT bool vex_property_bool_group_clicked(rir_property_t *p, void *obj, size_t idx);

EXPORT size_t vex_property_button_group_item_count(rir_property_t *p);
EXPORT const char *vex_property_button_group_item_desc(rir_property_t *p, size_t idx);
EXPORT bool vex_property_button_group_item_enabled(rir_property_t *p, size_t idx);
EXPORT bool vex_property_button_group_item_highlight(rir_property_t *p, size_t idx);
EXPORT bool vex_property_button_group_clicked(rir_property_t *p, void *obj, size_t idx);

EXPORT size_t vex_property_custom_group_item_count(rir_property_t *p);
EXPORT int vex_property_custom_group_item_type(rir_property_t *p, size_t idx);
EXPORT bool vex_property_custom_group_item_params(rir_property_t *p, size_t idx, const char **setting,
                                                  const char **sub_label);
EXPORT bool vex_property_custom_group_item_int_params(rir_property_t *p, size_t idx, int *min, int *max, int *step);

EXPORT void vex_property_visualizer_custom_group_params(rir_property_t *p, int *first, int *columns);
EXPORT size_t vex_property_visualizer_custom_group_item_count(rir_property_t *p);
EXPORT int vex_property_visualizer_custom_group_item_type(rir_property_t *p, size_t idx);
EXPORT bool vex_property_visualizer_custom_group_item_params(rir_property_t *p, size_t idx, const char **setting,
                                                             const char **label);
EXPORT bool vex_property_visualizer_custom_group_item_int_params(rir_property_t *p, int *min, int *max, int *step,
                                                                 size_t idx);
EXPORT const char *vex_property_visualizer_custom_group_item_int_suffix(rir_property_t *p, size_t idx);

EXPORT void vex_property_image_group_params(rir_property_t *p, int *rows, int *columns,
                                            enum vex_image_style_type *style);
EXPORT size_t vex_property_image_group_item_count(rir_property_t *p);
EXPORT const char *vex_property_image_group_item_url(rir_property_t *p, size_t idx);
EXPORT const char *vex_property_image_group_item_name(rir_property_t *p, size_t idx);
EXPORT bool vex_property_image_group_clicked(rir_property_t *p, void *obj, size_t checked_id);

EXPORT size_t vex_property_bgm_list_item_count(rir_property_t *p);
EXPORT const char *vex_property_bgm_list_item_name(rir_property_t *p, size_t idx);
EXPORT const char *vex_property_bgm_list_item_producer(rir_property_t *p, size_t idx);

EXPORT const char *vex_property_mobile_name_value(rir_property_t *p);
EXPORT const char *vex_property_mobile_name_button_desc(rir_property_t *p);
EXPORT bool vex_property_mobile_name_button_enabled(rir_property_t *p);
EXPORT bool vex_property_mobile_name_button_clicked(rir_property_t *p, void *obj);
EXPORT const char *vex_property_mobile_state_value(rir_property_t *p);
EXPORT const char *vex_property_mobile_state_image_url(rir_property_t *p);

EXPORT int vex_property_chat_font_size_min(rir_property_t *p);
EXPORT int vex_property_chat_font_size_max(rir_property_t *p);
EXPORT int vex_property_chat_font_size_step(rir_property_t *p);
/* kind: VEX_PROPERTY_TM_TEXT for the font size, VEX_PROPERTY_TM_MOTION for the speed. */
EXPORT int vex_property_tm_text_min(rir_property_t *p, int kind);
EXPORT int vex_property_tm_text_max(rir_property_t *p, int kind);
EXPORT int vex_property_tm_text_step(rir_property_t *p, int kind);

RIR_C_END
