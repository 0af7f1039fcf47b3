// CGestRessourceML: the multilingual resources of one element (its
// messages, captions and the strings compiled code fetches by number). It
// loads the block of a language on first use (from its physical library
// file, else through its execution context), keeps every block loaded, and
// hands out the text of a resource number to a receiver.
//
// CBlocRessourceIndex: the texts of one language, parsed from the block
// whose layout FormatRessource.h gives: one store of wide characters and an
// index from each number (0 to the maximum) to its text.
//
// Threads: bGetRessource runs under the general critical section when
// several threads run; parsed blocks are read-only.
#pragma once

#include <memory>
#include <vector>

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CContexteExecution;
class CFichierVJLPhysique;
class CGetRessource;
class CSimpleBuffer;
class CVJBuffer;
class CXError;

class CBlocRessourceIndex {
 public:
  explicit CBlocRessourceIndex(eLANGUE eLangue) : m_eLangue(eLangue) {}
  CBlocRessourceIndex(const CBlocRessourceIndex&) = delete;
  CBlocRessourceIndex& operator=(const CBlocRessourceIndex&) = delete;

  // Parses the block (its clear version word first). False for a version 0
  // block, a sub-version above 7, and any damaged block (counts or texts
  // that do not fit what remains, a maximum number beyond the format's
  // limit); the block is then left empty.
  bool bDeserialise(const void* p, u64 nTaille);
  // Gives the text of number n to the receiver and answers its answer; false
  // when the number is out of 0..maximum or has no text. A block without
  // language gives no text and locale 0.
  bool bGetRessource(CGetRessource& clRecepteur, int n) const;

  eLANGUE eGetLangue() const { return m_eLangue; }
  u32 nGetLocale() const { return m_nLocale; }
  i32 nGetNbTexte() const { return m_nNbTexte; }
  i32 nGetNumeroMax() const { return m_nNumeroMax; }
  i32 nGetPremierNumero() const { return m_nPremierNumero; }
  u64 qwGetIdentifiant() const { return m_qwIdentifiant; }
  // The text of n, null when none.
  const wchar_t* pszGetTexte(int n) const;

 private:
  bool __bLit(CVJBuffer& b, u32 nVersion);
  eLANGUE m_eLangue;
  u32 m_nLocale = 0;
  std::unique_ptr<wchar_t[]> m_pszTexte;       // the store
  std::unique_ptr<const wchar_t*[]> m_tabIndex;  // by number, null where none
  i32 m_nNbTexte = 0;
  i32 m_nNumeroMax = -1;
  i32 m_nPremierNumero = -1;
  u64 m_qwIdentifiant = ~u64{0};
};

class CGestRessourceML {
 public:
  static constexpr u64 kID_INCONNU = ~u64{0};

  // An element known by name (identifier unknown until the first block).
  CGestRessourceML(CFichierVJLPhysique* pclFichier, const wchar_t* pszNom, CContexteExecution* pclContexte,
                   signed char bParNom);
  // An element known by its resource identifier.
  CGestRessourceML(CFichierVJLPhysique* pclFichier, u64 nIdRessource, CContexteExecution* pclContexte);
  CGestRessourceML(const CGestRessourceML&) = delete;
  CGestRessourceML& operator=(const CGestRessourceML&) = delete;
  ~CGestRessourceML();

  // The text of resource nNumero (counted from the block's first number
  // when bRelatif: relative 0 is the first resource) in language eLangue, given to the receiver. False with
  // the error filled: 2501 when the block cannot be loaded, 2504 (number,
  // element name) when it has no such text. Without a language the
  // receiver gets no text.
  bool bGetRessource(CGetRessource& clRecepteur, int nNumero, signed char bRelatif, eLANGUE eLangue,
                     CXError* pclErreur);
  // Parses a block already read and adds it (it becomes the current one).
  bool bChargeBlocRessource(const CSimpleBuffer* pclBloc, eLANGUE eLangue);
  // The index of the loaded block of that language, -1 when none.
  int __nGetBloc(eLANGUE eLangue) const;
  void __VideTableauBloc() { m_tabBloc.clear(); }

  CFichierVJLPhysique* pclGetFichier() const { return m_pclFichier; }
  u64 qwGetIdRessource() const { return m_qwIdRessource; }
  const wchar_t* pszGetNom() const { return m_strNom.pszGet(); }
  bool bParNom() const { return m_bParNom != 0; }
  int nGetNbBloc() const { return static_cast<int>(m_tabBloc.size()); }
  i32 nGetPremierNumero() const { return m_nPremierNumero; }

 private:
  bool __bChargeBlocResource(eLANGUE eLangue, CXError* pclErreur);
  bool __bGetRessource(CGetRessource& clRecepteur, int nNumero, signed char bRelatif, eLANGUE eLangue,
                       CXError* pclErreur);
  CFichierVJLPhysique* m_pclFichier;
  CContexteExecution* m_pclContexte;
  u64 m_qwIdRessource;
  CTString m_strNom;
  signed char m_bParNom;
  eLANGUE m_eLangueCourante = static_cast<eLANGUE>(0);
  CBlocRessourceIndex* m_pclBlocCourant = nullptr;
  std::vector<std::unique_ptr<CBlocRessourceIndex>> m_tabBloc;  // in loading order
  i32 m_nPremierNumero = -1;
};

}  // namespace vj
