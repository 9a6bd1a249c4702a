# What a desktop needs to offer the program in its menus and to open projects with it by a double click
# (resources/desktop): the desktop entry, the file types of projects and book templates, and the icon in
# the hicolor theme. After installing into a prefix of one's own, the desktop's caches are brought up to
# date with update-mime-database <prefix>/share/mime and update-desktop-database <prefix>/share/applications.
set(QV_DESKTOP_RESOURCES ${PROJECT_SOURCE_DIR}/resources/desktop)
install(CODE "set(QV_DESKTOP_ENTRY_SOURCE \"${QV_DESKTOP_RESOURCES}/quorvel.desktop\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QuorvelInstallDesktopEntry.cmake)
install(FILES ${QV_DESKTOP_RESOURCES}/quorvel.xml DESTINATION share/mime/packages)
install(FILES ${QV_DESKTOP_RESOURCES}/quorvel.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${QV_DESKTOP_RESOURCES}/quorvel-256.png DESTINATION share/icons/hicolor/256x256/apps RENAME quorvel.png)
