// The version-information block of vj210vm (layout in
// vm/utilities/CFileVersion.h): the texts that tools and the topology
// collector read from the library file. Kept whole in the library's constant
// data; nothing refers to it.
namespace vj {

namespace {

#define VJ_CHEMIN_VERSION "\\StringFileInfo\\000004E4\\"

[[gnu::used]] const char gszVersionInfo0[] =
    "VersionInfoMark" "Start\0"
    VJ_CHEMIN_VERSION "VersionVI\0" "xxxxxxxxxxxxxx\0"
    VJ_CHEMIN_VERSION "FileVersion\0" "21.0.330.0\0"
    VJ_CHEMIN_VERSION "FileDescription\0" "Vornix - virtual machine of the Kelvish language\0"
    VJ_CHEMIN_VERSION "Comments\0" "\0"
    "\0"
    "VersionInfoMark" "End";

#undef VJ_CHEMIN_VERSION

}  // namespace

}  // namespace vj
