# Fails when an object file holds code that only a C runtime's start-up would run: a program
# that starts without it (the launcher, the engine) never runs static constructors, so an
# object that needs one would be used unconstructed.
#   cmake -DOBJDUMP=... -DOBJECTS="a.obj;b.obj" -P check_no_startup_code.cmake
set(found)
foreach(object IN LISTS OBJECTS)
  execute_process(COMMAND "${OBJDUMP}" -h "${object}" OUTPUT_VARIABLE sections
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${object}")
  endif()
  if(sections MATCHES "\\.ctors|\\.init_array")
    list(APPEND found "${object}")
  endif()
endforeach()
list(LENGTH OBJECTS count)
message(STATUS "${count} object files read")
if(found)
  list(JOIN found "\n  " names)
  message(FATAL_ERROR "static constructors the program would never run, in:\n  ${names}")
endif()
