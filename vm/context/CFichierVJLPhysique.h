// CFichierVJLPhysique: one compiled library file as the machine opens it,
// once per process: the reader (CVJLFile) plus what says where the library
// came from (a path and an offset, a library embedded at an offset of
// another library, or a resource of a module), so that the library-file
// loader (CChargeurFichierVJL) finds a file already open and shares it.
//
// CFichierVJLContexte: the use of a physical file by one set of one
// execution context: the file, its role in the context, the set and the
// dynamic linker of the file's links. Owned by the context; the physical
// file is the loader's.
//
// Threads: the loader's callers serialise the loader; a physical file's
// reads follow the reader's rules (CVJLFile.h).
#pragma once

#include "include/eLANGUE.h"
#include "util/strings/CTString.h"
#include "vm/context/CDynamicLinker.h"
#include "vm/library/CVJLFile.h"

namespace vj {

class CInfoProjet;

class CAny;
class CDumpBuffer;
class CEnsembleBase;
class CFichierVJLPhysique;
class CGestPOO;
class CSimpleBuffer;
class CXError;

// A resource asked of a library file: by name (and file name), or by
// identifier. The outputs are optional.
struct STRechercheBlocRessource {
  const wchar_t* pszNom = nullptr;     // first form
  const wchar_t* pszFichier = nullptr;  // second key of the first form
  u64 nIdentifiant = 0;                 // second form, when pszNom is null
  CTString* pclNomSortie = nullptr;
  u64* pnIdentifiantSortie = nullptr;
  CSimpleBuffer* pclBufferSortie = nullptr;
  CFichierVJLPhysique* pclFichierTrouve = nullptr;  // set on success
  eLANGUE eLangue = static_cast<eLANGUE>(0);
  u32* pnTypeSortie = nullptr;  // receives the kind of the element found by name
  bool bSansVJL = false;        // the library files are not searched
};

class CFichierVJLPhysique : public CVJLFile {
 public:
  // A library read from a file: alone (no container), or embedded at an
  // offset of its container.
  CFichierVJLPhysique(long long nOffset, CFichierVJLPhysique* pclConteneur);
  // A library read from a module's resources.
  CFichierVJLPhysique(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNom,
                      unsigned int nNumero);

  // The file's name equals the path ignoring case, and the offsets match.
  bool bCorrespond(const wchar_t* pszChemin, long long nOffset) const;
  // The same container and offset.
  bool bCorrespond(const CFichierVJLPhysique* pclConteneur, long long nOffset) const;
  // The same module, handle, resource name (ignoring case) and number.
  bool bCorrespond(const _stMyModuleInfo* pstModule, HINSTANCE__* hModule, const wchar_t* pszNom,
                   unsigned int nNumero) const;

  // Opens the library from its module resource (the constructor's).
  bool bOuvreRessource() { return bOpenModule(m_pstModule, m_hModule, m_sNomRessource.pszGet(), m_nNumero); }

  // 0 found, 1 not found, 2 error (in the error given).
  int eGetBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur);
  // Information value nInfo (1 to 14; other numbers leave the value as it
  // was): texts as wide strings, or 8-bit strings in code page 1252 with
  // bAnsi.
  void RemplitInformation(int nInfo, CAny* pclValeur, bool bAnsi) const;

  u32 m_nUtilisation = 0;  // the loader's count of users
  long long oGetOffsetConteneur() const { return m_oOffset; }
  CFichierVJLPhysique* pclGetConteneur() const { return m_pclConteneur; }

 private:
  long long m_oOffset = 0;  // inside the container file
  CFichierVJLPhysique* m_pclConteneur = nullptr;
  const _stMyModuleInfo* m_pstModule = nullptr;
  HINSTANCE__* m_hModule = nullptr;
  CTString m_sNomRessource;
  unsigned int m_nNumero = 0;
};

class CFichierVJLContexte {
 public:
  // The role of a library file in its context.
  enum ETypeVJL : u32 {
    VJL_PRINCIPALE = 0,        // the main library file
    VJL_NOMMEE = 1,            // opened by name
    VJL_COMPOSANT_PARTAGE = 0x100,
    VJL_RESSOURCE = 0x10000,   // opened from a module resource
  };

  CFichierVJLContexte(CFichierVJLPhysique* pclFichier, ETypeVJL eType, CEnsembleBase* pclEnsemble);
  // The same file and role (and word) for another set, with a new, unread
  // dynamic linker.
  CFichierVJLContexte(const CFichierVJLContexte* pclAutre, CEnsembleBase* pclEnsemble);
  CFichierVJLContexte(const CFichierVJLContexte&) = delete;
  CFichierVJLContexte& operator=(const CFichierVJLContexte&) = delete;
  // The extra object the record owns (the project description that a
  // library carrying its own was read into) is released, then the
  // dynamic linker goes with the record.
  ~CFichierVJLContexte();

  // Records the class manager through which the file's links find their
  // types and reads the file's link block into the linker (once; nothing
  // is read without a class manager). False for a damaged link block, the
  // reason in the error given.
  bool InitDynamicLinker(CGestPOO* pclGestPOO, CXError* pclErreur = nullptr);
  // The library's initialisation in its context has been done.
  bool bInitialise() const { return m_bInitialise; }
  // Its record in a debug dump: a marked section holding a marked section
  // with the use of the set object; 0.
  int eSauveDumpDebogageTrame(CDumpBuffer& clDump) const;
  void SetInitialise() { m_bInitialise = true; }

  CFichierVJLPhysique* pclGetFichier() const { return m_pclFichier; }
  ETypeVJL eGetType() const { return m_eType; }
  CEnsembleBase* pclGetEnsemble() const { return m_pclEnsemble; }
  CDynamicLinker& clGetDynamicLinker() { return m_clLinker; }
  CGestPOO* pclGetGestPOO() const { return m_pclGestPOO; }
  // The project description of a library that carries its own (one
  // reference held); none for the others. Setting one releases the one
  // held before.
  CInfoProjet* pclGetInfoProjet() const { return m_pclInfoProjet; }
  void SetInfoProjet(CInfoProjet* pclInfo);

  u32 m_nMot = 0;

 private:
  CFichierVJLPhysique* m_pclFichier;
  ETypeVJL m_eType;
  CEnsembleBase* m_pclEnsemble;
  CGestPOO* m_pclGestPOO = nullptr;
  CDynamicLinker m_clLinker;
  bool m_bInitialise = false;
  CInfoProjet* m_pclInfoProjet = nullptr;  // one reference, or none
};

}  // namespace vj
