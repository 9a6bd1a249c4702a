# Run by `cmake --install`: writes the desktop entry (QV_DESKTOP_ENTRY_SOURCE) into the prefix with the
# installed program's full path in its Exec line, since a prefix of one's own (~/.local/bin) need not be on
# the desktop session's PATH. The path is quoted only when it must be: xdg-open's own reading of the line
# takes a quoted program for part of its name.
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
set(program "${CMAKE_INSTALL_PREFIX}/bin/quorvel")
if(program MATCHES "[ \t\"'`$\\\\]")
  set(program "\"${program}\"")
endif()
file(READ "${QV_DESKTOP_ENTRY_SOURCE}" entry)
string(REPLACE "Exec=quorvel " "Exec=${program} " entry "${entry}")
file(MAKE_DIRECTORY "${destination}")
message(STATUS "Installing: ${destination}/quorvel.desktop")
file(WRITE "${destination}/quorvel.desktop" "${entry}")
