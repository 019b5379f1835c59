# Builds the probe and passes only when the build fails on every one of its writes, each with the reason.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target view_write_probe
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(APPEND output "${errors}")
if(result EQUAL 0)
    message(FATAL_ERROR "the probe built: a view could write to the store past the model")
endif()
foreach(call add_entry set_setting mark_entries_billed undo_import_batch restore_backup import_hours_payload)
    if(NOT output MATCHES "${call}[^\n]*is deprecated: views write through HoursModel")
        message(FATAL_ERROR "no refusal for ${call}:\n${output}")
    endif()
endforeach()
message(STATUS "every write past the model was refused")
