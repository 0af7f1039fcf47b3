// IFichierGenerique: a file (table) of an analysis of the development
// environment's editing host, over which statements and lone expressions
// are checked at edit time. The SQL library's edit-time binders read its
// name, its items and its full-text indexes; every object a lookup gives
// (an item, a full-text index) comes with one reference that the caller
// gives back with the object's own Release.
//
// nGetEtat: the host's state answer; the file is used for full-text
// questions only when it is 0.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class IIndexFullTextGenerique;
class IRubriqueGenerique;

class IFichierGenerique {
 public:
  virtual void Release() = 0;                                                          // 0
  virtual int nGetEtat() const = 0;                                                    // 1
  virtual const wchar_t* pszGetNom() const = 0;                                        // 2
  virtual u16 wGetNbRubrique() const = 0;                                              // 3
  virtual bool bRubriqueExiste(const wchar_t* pszRubrique) const = 0;                  // 4
  // Null when the file has no item of that name.
  virtual IRubriqueGenerique* piGetRubrique(const wchar_t* pszRubrique) = 0;           // 5
  virtual IRubriqueGenerique* piGetRubriqueRang(u16 nRang) = 0;                        // 6
  virtual int nGetNbIndexFullText() const = 0;                                         // 7
  virtual IIndexFullTextGenerique* piGetIndexFullText(int nRang) = 0;                  // 8
  virtual bool bIndexFullTextExiste(const wchar_t* pszIndex, int nOption) const = 0;  // 9

 protected:
  ~IFichierGenerique() = default;
};

}  // namespace vj
