# Copies the programs' data from SOURCE into TO: the FILES (a missing one is
# left out) flat, the FOLDERS whole; then makes the EMPTY folders (a
# comma-separated list). Run by the build with cmake -P.
file(MAKE_DIRECTORY ${TO})
foreach(file ${FILES})
  if(EXISTS ${SOURCE}/${file})
    get_filename_component(name ${file} NAME)
    file(COPY_FILE ${SOURCE}/${file} ${TO}/${name} ONLY_IF_DIFFERENT)
  endif()
endforeach()
foreach(folder ${FOLDERS})
  file(COPY ${SOURCE}/${folder} DESTINATION ${TO})
endforeach()
string(REPLACE "," ";" EMPTY "${EMPTY}")
foreach(folder ${EMPTY})
  file(MAKE_DIRECTORY ${TO}/${folder})
endforeach()
