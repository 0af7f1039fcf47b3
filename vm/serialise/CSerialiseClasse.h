// CSerialiseClasse: the description of one class as a serialisation sees it.
//
// Writing, the walker makes one per class met (numbered 0, 1, 2 ... in the
// order of first use) from the class itself: which members take part and in
// which order; the binary writer stores the descriptions in its class block
// so that a reader can find each member by name. Reading a binary stream,
// the reader fills one per description of the stream (its stream side: the
// members' standard names and types, the bases' names), then binds it to the
// program's class on first use: each program member that takes part gets
// the index of the stream member of the same standard name (-1: absent, the
// member keeps its value), each base the stream base of the same name. So a
// class that gained, lost or reordered members since writing still reads,
// and a member renamed only in case or accents still binds.
//
// Member selection (s_bSerialiseMembre): a static member never takes part; a
// serialisation attribute (kind 26) holding false excludes the member; then
// mode 0 takes it, mode 1 only when it carries the XML attribute mark (kind
// 34), mode 2 only when it does not.
//
// A description belongs to one serialiser; it is not shared between threads.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CClasseDINOExec;
class CInfoMembre;
class CKLClass;
class CKLCommunClass;
struct STElementDINO;

// A fixed array: a count then the elements.
template <class T>
class CTTableauFixe {
 public:
  void SetNombre(int n) { m_tab.assign(static_cast<std::size_t>(n < 0 ? 0 : n), T()); }
  int nGetNombre() const noexcept { return static_cast<int>(m_tab.size()); }
  T& operator[](int i) { return m_tab[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return m_tab[static_cast<std::size_t>(i)]; }

 private:
  std::vector<T> m_tab;
};

// An element as a stream describes it: its name, and a second word (the
// reader keeps there where the element's data lies).
struct CElementBufferBase {
  CTString clNom;
  u64 nPosition = 0;
};
// The same with the element's type (only the type word comes from a stream).
struct CElementBufferType : CElementBufferBase {
  CTypeCommun clType;
};
using CMembreBuffer = CElementBufferType;
using CProprieteBuffer = CElementBufferType;

// One family of elements: the program's side (one pair per element of the
// class in declaration order: stream index, the element or none when it
// does not take part) and the stream's side.
template <class TReel, class TBuffer>
struct CTFamilleElementSerialisation {
  struct STReel {
    int nIndiceFlux = -1;
    TReel* pclReel = nullptr;
  };
  std::vector<STReel> tabReel;
  CTTableauFixe<TBuffer> tabFlux;

  int nGetNbReel() const noexcept { return static_cast<int>(tabReel.size()); }
  // The pair of real element i; null past the end.
  const STReel* pstGetReel(int i) const {
    return i >= 0 && i < nGetNbReel() ? &tabReel[static_cast<std::size_t>(i)] : nullptr;
  }
  // The stream element a real element reads from; null when none.
  TBuffer* pclGetFlux(int i) {
    const STReel* pst = pstGetReel(i);
    if (pst == nullptr || pst->pclReel == nullptr || pst->nIndiceFlux < 0 || pst->nIndiceFlux >= tabFlux.nGetNombre()) {
      return nullptr;
    }
    return &tabFlux[pst->nIndiceFlux];
  }
};

using CMembreReel = CInfoMembre;
using CProprieteReel = const STElementDINO;
using CAccesseurReel = const STElementDINO;
using CHeritageReel = CKLClass;

class CSerialiseClasse {
 public:
  // Modes of s_bSerialiseMembre.
  static constexpr unsigned int kMODE_TOUS = 0;
  static constexpr unsigned int kMODE_ATTRIBUT_XML = 1;
  static constexpr unsigned int kMODE_SANS_ATTRIBUT_XML = 2;
  // Attribute kinds read here.
  static constexpr unsigned int kATTRIBUT_SERIALISATION = 26;
  static constexpr unsigned int kATTRIBUT_XML = 34;

  // An empty description (reading).
  CSerialiseClasse() = default;
  // The description of a class of the language (writing): its names (the
  // full name prefixed by the full logical name of the context that owns
  // the class), one pair per member (the member set when it takes part
  // under mode 0) and one per direct base.
  CSerialiseClasse(CKLClass* pclClasse, u32 nNumero);
  // The description of a component class for one of its name languages
  // (the class gives its name in the serialisation's language itself).
  CSerialiseClasse(CClasseDINOExec* pclClasse, u32 nNumero, int nLangue);
  CSerialiseClasse(const CSerialiseClasse&) = delete;
  CSerialiseClasse& operator=(const CSerialiseClasse&) = delete;

  // Full name = prefix "." name with a non-empty prefix, else the name.
  void SetNom(const wchar_t* pszNom, const wchar_t* pszPrefixe);
  void SetNomComplet(const wchar_t* pszNom);
  const wchar_t* pszGetNomComplet() const { return m_clNomComplet.pszGet(); }
  // The text after the last "." of the full name (the whole name without one).
  const wchar_t* pszGetNomCourt() const { return m_clNomComplet.pszGet() + m_nDebutNomCourt; }

  u32 nGetNumero() const noexcept { return m_nNumero; }
  void SetNumero(u32 n) noexcept { m_nNumero = n; }
  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }
  CClasseDINOExec* pclGetClasseDINO() const noexcept { return m_pclClasseDINO; }
  bool bLiee() const noexcept { return m_pclClasse != nullptr || m_pclClasseDINO != nullptr; }

  // Binds a read description to a class of the language (members by
  // standard name, bases by declared name); the class is set. Once bound,
  // nothing changes.
  void LieClasse(CKLClass* pclClasse);
  // Binds it to a component class: properties and accessors by position.
  void LieClasseDINO(CClasseDINOExec* pclClasse);

  // Whether a member takes part under a mode.
  static bool s_bSerialiseMembre(const CInfoMembre* pclMembre, unsigned int nMode);
  // Whether the member carries the XML attribute mark (kind 34).
  static bool s_bAttributXML(const CInfoMembre* pclMembre);

  CTFamilleElementSerialisation<CMembreReel, CMembreBuffer> m_clMembres;
  CTFamilleElementSerialisation<CProprieteReel, CProprieteBuffer> m_clProprietes;
  CTFamilleElementSerialisation<CAccesseurReel, CElementBufferBase> m_clAccesseurs;
  CTFamilleElementSerialisation<CHeritageReel, CElementBufferBase> m_clBases;

 private:
  void __CalculeNomCourt();
  // The real sides of a component class: one pair per property and
  // accessor record, the entry set when it takes part.
  void __ConstruitElementsDINO(CClasseDINOExec* pclClasse);

  u32 m_nNumero = 0;
  CTString m_clNomComplet;
  std::size_t m_nDebutNomCourt = 0;
  CKLClass* m_pclClasse = nullptr;
  CClasseDINOExec* m_pclClasseDINO = nullptr;
};

}  // namespace vj
