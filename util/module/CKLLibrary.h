// CKLLibrary: the base of a language component's library object (object 60
// of its pQueryProxy), the object through which the machine calls the
// component.
//
// It carries the library's error object (a CXError of the running library's
// module, one reference held for the object's life), answers the machine's
// version and identity questions, holds the language call being served, and
// turns the machine's requests about component variables into two
// overridable operations (pGetVariableAdresse, EcritVariable). A component
// derives from it and overrides what it supports.
//
// Threads: one object serves every language thread, and functions flagged
// thread-safe run on several threads at once. So the call being served and
// the error object are kept per calling thread: the thread that made the
// object uses the object's own error; any other thread gets an error of its
// own on its first call, released when that thread ends. The object also
// notes the owner thread and the thread that last changed the call.
#pragma once

#include <cstdarg>
#include <thread>

#include "include/IKLLibrary.h"
#include "util/errors/MessageVerifie.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IVM;
struct STKLFonction;
struct STKLConstante;
struct STKLPropriete;
template <typename T>
class CXYString;

class CKLLibrary : public IKLLibrary {
 public:
  // No current call, no shop, no call thread, the calling thread as owner,
  // and a new error object of pstModule (default: the running library).
  explicit CKLLibrary(const _stMyModuleInfo* pstModule = nullptr);
  CKLLibrary(const CKLLibrary&) = delete;
  CKLLibrary& operator=(const CKLLibrary&) = delete;

  // ---- IStdVersion: the interface's version and the component's number
  int nGetVersion() override { return 7; }
  int nGetCompatSince() override { return 2; }
  int nGetDllNum() override;

  // ---- IKLLibrary
  int Release() override;
  void* pQueryProxy(int /*nObjet*/) override { return nullptr; }
  void AssertValid_INTERNE_OBSOLETE() override {}
  int nGetLibraryId_OBSOLETE() override { return nGetDllNum(); }
  int nGetVersionKL_OBSOLETE() override { return 1190; }
  int nGetVersionKLCompat_OBSOLETE() override { return 1; }
  void GetResume_DEPRECATED(wchar_t* /*pszBuffer*/, unsigned long /*nTaille*/) override {}
  void GetDescription_DEPRECATED(wchar_t* /*pszBuffer*/, unsigned long /*nTaille*/) override {}
  const wchar_t* pzGetHelpFile_DEPRECATED() override { return L""; }
  // The calling thread's error object.
  CXError* pclGetError() override;
  void SetLibShop_OBSOLETE(ILibShop* piLibShop) override { m_piLibShop = piLibShop; }
  bool bFinInitKLL() override { return bFinInit(); }
  void TermKLL() override { TermCompo(); }
  // Action 1: nValeur becomes the owner thread (1); any other action: 0.
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nValeur) override;
  // The library's exported InfoComposante (its module record's entry) with
  // the same two arguments; null in a library that has none.
  void* InfoComposante_OBSOLETE(unsigned int nCode, unsigned long nIndice) override;
  STKLAppel* ChangeContexteAppel(STKLAppel* pstAppel) override;
  void* pRecupereAdresseVariable(STKLAppel* pstAppel) override;
  bool bSignaleEcritureVariable(STKLAppel* pstAppel) override;
  void DumpMemoireInstance(IDumpMemoire* piDump) override { vDumpMemoireInstance(piDump); }

  // ---- the class's own operations
  virtual ~CKLLibrary();
  virtual bool bFinInit() { return true; }
  virtual void TermCompo() {}
  // The storage of component variable n; null: the library has none.
  virtual void* pGetVariableAdresse(int /*nVariable*/) { return nullptr; }
  // The machine wrote component variable n.
  virtual void EcritVariable(int /*nVariable*/, int /*nSecond*/) {}
  virtual void vDumpMemoireInstance(IDumpMemoire* /*piDump*/) {}

  // ---- errors of the library's calls
  void RAZError();
  // Copies the error into the library's error.
  void RaiseErrorCopy(const CXError* pclErreur);
  // Moves the error into the library's error; null clears it.
  void RaiseError(CXError* pclErreur);
  // User error n of the module, formatted with the arguments; a pattern that
  // reads other arguments (a message file's, MessageVerifie.h) as it stands.
  template <class... A>
  void RaiseError(const _stMyModuleInfo* pstModule, unsigned int n, A... args) {
    __RaiseErrorSignature(pstModule, n, kSIGNATURE_MESSAGE<A...>, args...);
  }
  void __RaiseErrorSignature(const _stMyModuleInfo* pstModule, unsigned int n, const char* pszSignature, ...);

  // ---- the code treatment that is running, asked of the machine of the
  // current call, else of piVM; null (0) when there is neither.
  const wchar_t* pszGetLibelleTraitementCourant(IVM* piVM);
  const wchar_t* pszGetNomTraitementCourant(IVM* piVM);
  int nGetLigneTraitementCourant(IVM* piVM);

  // ---- what the object holds
  // The calling thread's current call.
  STKLAppel* pstGetAppelCourant() const;
  ILibShop* piGetLibShop() const { return m_piLibShop; }
  unsigned long nGetThreadProprietaire() const { return m_nThreadProprietaire; }
  unsigned long nGetThreadAppel() const { return m_nThreadAppel; }

  // ---- class-wide
  // Keeps the library's module handle (bInitLibrary); true.
  static bool bInit(HINSTANCE__* hInstance);
  // Nothing to end (TermLibrary).
  static void Term() {}
  // The name of entry n of a component's function, constant or property
  // table, from the machine's component information; n not below nNombre,
  // no component information or no name empties the string. The rows'
  // layout is the component protocol's: these are templates so that the
  // caller, which has it, indexes the table.
  template <typename TFonction = STKLFonction>
  static void _s_GetNomFonction(CXYString<wchar_t>& sNom, unsigned long n, const TFonction* pstTable,
                                unsigned long nNombre) {
    __s_GetNomEntree(sNom, n < nNombre && pstTable != nullptr ? &pstTable[n] : nullptr, eENTREE_FONCTION);
  }
  template <typename TConstante = STKLConstante>
  static void _s_GetNomConstante(CXYString<wchar_t>& sNom, unsigned long n, const TConstante* pstTable,
                                 unsigned long nNombre) {
    __s_GetNomEntree(sNom, n < nNombre && pstTable != nullptr ? &pstTable[n] : nullptr, eENTREE_CONSTANTE);
  }
  template <typename TPropriete = STKLPropriete>
  static void _s_GetNomPropriete(CXYString<wchar_t>& sNom, unsigned long n, const TPropriete* pstTable,
                                 unsigned long nNombre) {
    __s_GetNomEntree(sNom, n < nNombre && pstTable != nullptr ? &pstTable[n] : nullptr, eENTREE_PROPRIETE);
  }

  static HINSTANCE__* m_ghInstance;  // the library's module handle

 private:
  enum eENTREE { eENTREE_FONCTION, eENTREE_CONSTANTE, eENTREE_PROPRIETE };
  // The name of one table entry (null: none) into sNom.
  static void __s_GetNomEntree(CXYString<wchar_t>& sNom, const void* pstEntree, eENTREE eEntree);
  unsigned long __dwActionTraitement(IVM* piVM, unsigned long nItem) const;
  // The calling thread's slot of this object (made on its first use), or
  // null for the thread that made the object, which uses the fields below.
  struct STParThread* __pstParThread(bool bCree) const {
    if (std::this_thread::get_id() == m_idCreateur) return nullptr;
    return __pstParThreadAutre(bCree);
  }
  // The same for a thread other than the one that made the object.
  struct STParThread* __pstParThreadAutre(bool bCree) const;

  STKLAppel* m_pstAppel = nullptr;  // the creating thread's current call
  CXError* m_pclErreur = nullptr;   // the creating thread's error
  std::thread::id m_idCreateur;
  u64 m_nSerie = 0;  // this object's number among every object made in the process
  ILibShop* m_piLibShop = nullptr;
  unsigned long m_nThreadProprietaire = 0;
  unsigned long m_nThreadAppel = 0;
  const _stMyModuleInfo* m_pstModule = nullptr;
};

}  // namespace vj
