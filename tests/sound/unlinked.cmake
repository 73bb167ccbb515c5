# cmake -DREADELF=<readelf> -DPROGRAMS=<programs> -P unlinked.cmake
# Fails when the dynamic section of any of PROGRAMS needs one of the sound
# libraries, which are to be opened only when first used.
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed OR NOT dynamic MATCHES "\\(NEEDED\\)")
    message(FATAL_ERROR "cannot read the dynamic section of ${program}")
  endif()
  foreach(soname libSDL2-2.0.so.0 libsndfile.so.1 libfluidsynth.so.3 libespeak-ng.so.1 libmecab.so.2)
    string(FIND "${dynamic}" "[${soname}]" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${program} is linked to ${soname}")
    endif()
  endforeach()
endforeach()
