# Build-time settings of the program. There is no configuration file, command
# line or environment variable for them: a packager passes -DNAME=value.
set(TEXT_SERVER "http://texts.example.com" CACHE STRING
    "Scheme and host of the maker's server that holds the text files")
set(OFFICIAL_SITE_HOST "www.example.com" CACHE STRING
    "Official site's host name shown in the main window's caption during start-up")
set(MAIN_BROWSER_DESIGN_ADDRESS "http://www.example.com/" CACHE STRING
    "Address the browser on the main window's first page loads before the official site")
set(PLAY_PAGE_ADDRESS "play.example.net/play.php" CACHE STRING
    "Host and path of the game's play page, as found between http:// and ?game_id")
set(GAME_PORTAL_ADDRESS "http://portal.example.net/" CACHE STRING
    "Start address of the game's web portal, the initial content of the web window's address box")
set(BROWSER_DESIGN_ADDRESS "http://www.example.com/" CACHE STRING
    "Address the web window's browser starts loading before its created handler replaces it")
set(ANNOUNCEMENT_PATH "/buy/gonggao.txt" CACHE STRING
    "Path on TEXT_SERVER of the announcement text shown on the scrolling banner")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/config/build_settings.h @ONLY)
