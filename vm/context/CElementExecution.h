// CElementExecution: one loaded element of a library file while its code
// runs. What the enumerations and combinations it declares need of it: the
// type that link number n of its dynamic linker gives (an extended type, the
// type of an alias, the type of an included option). The element's own home
// builds the rest (its type management, resources, identity) on this class.
//
// What the code block store keeps in it: its names (set by the execution
// context that loads it), its code kind (the element kind that treatments
// answer), the number of its code block (-1 until loaded), the element word
// of that block, its execution context and its string compatibility setting.
#pragma once

#include "util/buffers/CVJBufferMark.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

class CContexteExecution;
class CFichierVJLContexte;

class CCombinaisonExec;
class CDynamicLinker;
class CEnumerationExec;
class CGestRessourceML;

class CElementExecution {
 public:
  explicit CElementExecution(CDynamicLinker* pclLinker = nullptr) : m_pclLinker(pclLinker) {}
  // An element of a context: the library file's link table and string
  // setting when it comes from one, else the given link table and the
  // Unicode setting.
  CElementExecution(CContexteExecution* pclContexte, CDynamicLinker* pclLinker, CFichierVJLContexte* pclFichier);

  // The element's GUID as text: that of its library's physical file, else
  // that of its execution context.
  void GetGUID(CTString& sSortie) const;
  // The multilingual resource manager of the element (its context's for
  // this identifier and library file), found once and kept; none without
  // a context.
  CGestRessourceML* pclGetGestRessourceML(u64 nIdRessource);

  // The enumeration or combination of link n, resolved; null when the link
  // is absent, of the other kind, or does not resolve.
  CEnumerationExec* pclGetEnumeration(int n) const;
  CCombinaisonExec* pclGetCombinaison(int n) const;
  CDynamicLinker* pclGetDynamicLinker() const noexcept { return m_pclLinker; }

  CTString m_clNomLogique;          // logical name
  CTString m_clNomLogiqueStandard;  // the same in standard form
  CTString m_clNomPhysique;         // physical name
  u32 m_dwTypeCode = 0;             // the element kind (0, 4, 7 ...)
  int m_nBlocCode = -1;             // its code block number, -1 until loaded
  CContexteExecution* m_pclContexte = nullptr;  // not owned
  CFichierVJLContexte* m_pclFichierVJL = nullptr;  // its library file, or none; not owned
  u32 m_dwMotElement = 0;           // the element word of its block
  u32 m_nNumeroLocalisation = 0;    // its location number (code locations)
  CCompatAnsiUnicode m_clCompat = CCompatAnsiUnicode::Unicode;  // its string setting
  u32 m_nNumero = 0;                // the number its code information gives
  CListeAttributCommun m_clAttributs;  // its common attributes (code information)

 private:
  CDynamicLinker* m_pclLinker;  // not owned
  CGestRessourceML* m_pclGestRessourceML = nullptr;  // the context's; not owned
};

}  // namespace vj
