// IAnalyse: an analysis (the data model as designed) of the development
// environment's editing host, against which the SQL library's edit-time
// binder checks statements. Not counted: the caller keeps it alive for the
// check. A file a lookup gives comes with one reference, given back with
// the file's own Release.
#pragma once

namespace vj {

class IFichierGenerique;

class IAnalyse {
 public:
  virtual bool bExisteFichier(const wchar_t* pszTable) = 0;            // 0
  // Null when the analysis has no file of that name.
  virtual IFichierGenerique* piGetFichier(const wchar_t* pszTable) = 0;  // 1

 protected:
  ~IAnalyse() = default;
};

}  // namespace vj
