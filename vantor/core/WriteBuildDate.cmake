# Writes the header with the library's build date and time (run by the
# build, vantor/CMakeLists.txt): DATE and TIME when given, else the clock's
# (UTC; SOURCE_DATE_EPOCH where that is set), in the compiler's form
# "Jul  4 2008" and "16:16:23".
#   cmake -DTEMPLATE=<BuildDate.h.in> -DOUTPUT=<BuildDate.h> [-DDATE=...] [-DTIME=...] -P WriteBuildDate.cmake
# One reading of the clock, so that date and time agree.
string(TIMESTAMP now "%b;%d;%Y;%H:%M:%S" UTC)
list(GET now 0 month)
list(GET now 1 day)
list(GET now 2 year)
list(GET now 3 vantor_build_time)
# The compiler pads the day with a blank.
string(REGEX REPLACE "^0" " " day "${day}")
set(vantor_build_date "${month} ${day} ${year}")
if(NOT "${DATE}" STREQUAL "")
  set(vantor_build_date "${DATE}")
endif()
if(NOT "${TIME}" STREQUAL "")
  set(vantor_build_time "${TIME}")
endif()
# Written only when it changes: a fixed date recompiles nothing.
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
