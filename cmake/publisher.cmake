# The publisher of this build, in one place: a distributor sets the real site
# and names here, and the window, the desktop entry, the AppStream metadata
# and the Debian package all take them from this file.
#
# The host lies under the reserved ".example" top-level domain, which never
# resolves: an undistributed build shows no content from a domain that
# someone else could register.

# A bare host name (no scheme, no path): ASCII letters, digits, '-' and '.'.
set(CALVANE_PUBLISHER_HOST "calvane.example")
# The site's name as the window's link shows it; it has to fit on one line of
# 256 x 16 pixels in the default GUI font.
set(CALVANE_PUBLISHER_CAPTION "Calvane 竖排书坊")
# Who makes the program, as the software centre and the package name them.
set(CALVANE_PUBLISHER_NAME "Calvane 竖排书坊")
set(CALVANE_PUBLISHER_NAME_EN "The Calvane developers")
set(CALVANE_PUBLISHER_EMAIL "packages@${CALVANE_PUBLISHER_HOST}")

# The application id: the host reversed, then the program's name. It names
# the desktop entry, the icon and the AppStream metadata.
string(REPLACE "." ";" _calvane_host_parts "${CALVANE_PUBLISHER_HOST}")
list(REVERSE _calvane_host_parts)
list(JOIN _calvane_host_parts "." _calvane_reversed_host)
set(CALVANE_APP_ID "${_calvane_reversed_host}.Calvane")
