# Run by CPack on its staging tree: gzip the manual and the changelog the way
# Debian wants them (best compression, no name or time stamp inside).
file(GLOB_RECURSE docs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER docs INCLUDE REGEX "/(man6/morvane\\.6|doc/morvane/changelog)$")
if(NOT docs)
  message(FATAL_ERROR "CompressDocs: no manual or changelog under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(doc IN LISTS docs)
  execute_process(COMMAND gzip -9nf "${doc}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "CompressDocs: gzip ${doc} failed")
  endif()
endforeach()
