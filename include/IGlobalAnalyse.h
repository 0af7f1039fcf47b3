// IGlobalAnalyse: the global analysis of the development environment's
// editing host (the analysis with its enumerations and combinations), on
// which the saved-SQL object replaces the parameters of saved SQL code
// without a table manager, and against which the edit-time binder checks
// statements. Not counted: the caller keeps it alive for the check. A file
// a lookup gives comes with one reference, given back with the file's own
// Release; the enumerations and combinations stay the analysis's.
#pragma once

namespace vj {

class ICombinaisonVM;
class IEnumerationVM;
class IFichierGenerique;

class IGlobalAnalyse {
 public:
  virtual bool bExisteFichier(const wchar_t* pszTable) = 0;                  // 0
  // Null when the analysis has no file of that name.
  virtual IFichierGenerique* piGetFichier(const wchar_t* pszTable) = 0;        // 1
  // The enumeration and the combination of an item's type identifier; null
  // when none.
  virtual IEnumerationVM* piGetEnumeration(long long llIdentifiant) = 0;    // 2
  virtual ICombinaisonVM* piGetCombinaison(long long llIdentifiant) = 0;    // 3

 protected:
  ~IGlobalAnalyse() = default;
};

}  // namespace vj
