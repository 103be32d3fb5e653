# Writes every migration file as a {version, dialect, text} entry of a C++ initialiser list.
# NNN_name.sql runs on both databases; NNN_name.sqlite.sql and NNN_name.postgres.sql on one only
# (for what their SQL does not share, such as triggers).
separate_arguments(FILE_LIST UNIX_COMMAND "${FILES}")
set(content "// Generated from server/migrations; do not edit.\n")
foreach(f IN LISTS FILE_LIST)
  get_filename_component(name ${f} NAME)
  string(REGEX MATCH "^[0-9]+" version "${name}")
  set(dialect "")
  if(name MATCHES "\\.(sqlite|postgres)\\.sql$")
    set(dialect "${CMAKE_MATCH_1}")
  endif()
  file(READ ${f} text)
  string(APPEND content "{${version}, \"${dialect}\", R\"turnaki_sql(${text})turnaki_sql\"},\n")
endforeach()
file(WRITE ${OUT} "${content}")
