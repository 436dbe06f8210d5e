# cmake -DFOLDER=<path> -P reset_folder.cmake: empties the folder, creating it where it is missing.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
