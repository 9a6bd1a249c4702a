# Run by `cmake --install`: writes the desktop entry (QV_DESKTOP_ENTRY_SOURCE) into the prefix with the
# installed program's full path in its Exec line, since a prefix of one's own (~/.local/bin) need not be on
# the desktop session's PATH. The path is quoted, so a prefix may hold spaces.
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications")
file(READ "${QV_DESKTOP_ENTRY_SOURCE}" entry)
string(REPLACE "Exec=quorvel " "Exec=\"${CMAKE_INSTALL_PREFIX}/bin/quorvel\" " entry "${entry}")
file(MAKE_DIRECTORY "${destination}")
message(STATUS "Installing: ${destination}/quorvel.desktop")
file(WRITE "${destination}/quorvel.desktop" "${entry}")
