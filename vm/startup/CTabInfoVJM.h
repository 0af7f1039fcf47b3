// CTabInfoVJM: the message files of the project, one per language.
//
// Stored form (Deserialise): u32 count, then per entry u32 language and a
// string file name; an empty name adds nothing. Reading empties the table
// first. CGestionModulesExternes: the project's table of external modules.
// Stored form: u32 count, then per module [string; string; string; from
// 357 u32; from 382 u32 active (1 before); from 385 u32 (0 before)]; the
// active ones are kept with the table's integer.
#pragma once

#include <vector>

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CVJBuffer;

class CTabInfoVJM {
 public:
  // Throws the machine's error on a damaged table; entries read stay.
  void Deserialise(CVJBuffer& cl);
  // u32 count, then per entry u32 language and the path (the buffer's
  // marked string form).
  void Serialise(CVJBuffer& cl) const;
  // Adds or replaces the entry of the language.
  void AjouteInfoVJM(eLANGUE eLangue, const wchar_t* pszFichier);
  // Null when the language has no file.
  const wchar_t* pszGetFichierVJMLangue(eLANGUE eLangue) const;
  void Vide() { m_tab.clear(); }
  std::size_t nNb() const { return m_tab.size(); }

 private:
  struct STEntree {
    eLANGUE eLangue;
    CTString sFichier;
  };
  std::vector<STEntree> m_tab;
};

class CGestionModulesExternes {
 public:
  struct STModule {
    int nOption = 0;
    CTString s1, s2, s3;
    u32 n1 = 0;
    u32 n2 = 0;
  };
  // Throws the machine's error on a damaged table; modules read stay.
  void Deserialise(CVJBuffer& cl, u32 nVersion, int nOption);
  const std::vector<STModule>& tabModules() const { return m_tab; }

 private:
  void __Ajoute(int nOption, const CTString& s1, const CTString& s2, const CTString& s3, u32 n1, u32 n2);
  std::vector<STModule> m_tab;
};

}  // namespace vj
