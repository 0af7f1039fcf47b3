// The recent-version flag of the component registry: set by the main
// machine once the active version of the code it runs is 22 or later
// (CMainVM::ModifieVersionActive), read by the registry when it reads what
// components declare. Process-wide; set and read atomically.
#pragma once

namespace vj {

void SetVersionRecenteRegistre(bool bRecente);
bool bVersionRecenteRegistre();

}  // namespace vj
