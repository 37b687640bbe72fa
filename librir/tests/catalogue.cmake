# The catalogue and audio filter tests load the built-in modules from the bundle.
if(VEX_BUILD_TESTS AND TARGET librir_modules_catalogue_test)
    add_dependencies(librir_modules_catalogue_test rir-image-source rir-filters rir-audio-filters rir-capture
                     rir-slideshow rir-ffmpeg-media)
endif()
if(VEX_BUILD_TESTS AND TARGET librir_audio_filters_test)
    add_dependencies(librir_audio_filters_test rir-audio-filters)
endif()
