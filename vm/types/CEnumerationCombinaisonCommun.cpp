// Members of enumeration and combination descriptions, the editing of the
// member table, and the writer and readers of the stored form (layout in the
// header).
#include "vm/types/CEnumerationCombinaisonCommun.h"

#include "include/CNomStandard.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/types/LectureSection.h"

namespace vj {

namespace {

using STRef = CMembreEnumerationCombinaisonBase::STRef;

constexpr unsigned int kCODE_PAGE_ANCIEN = 1252;
// The least bytes a member takes in its table (its kind and a section
// field), an included option or an exclusion (a section field).
constexpr u64 kTAILLE_MIN_MEMBRE = 8;
constexpr u64 kTAILLE_MIN_SECTION = 4;

bool bLit(CVJBuffer& buffer, i32& n) { return buffer.Get(&n, sizeof n); }
bool bLit(CVJBuffer& buffer, u32& n) { return buffer.Get(&n, sizeof n); }
// The link is read before the member, as EcritRef writes them. A failure on the second leaves st
// half filled, so callers must drop it on false.
bool bLitRef(CVJBuffer& buffer, STRef& st) { return bLit(buffer, st.nLien) && bLit(buffer, st.nMembre); }
void EcritRef(CVJBuffer& buffer, const STRef& st) { buffer << st.nLien << st.nMembre; }

// A count announced at the cursor, bounded by what the section can hold.
bool bLitCompte(CVJBuffer& buffer, u32 nFin, u64 nTailleMin, u32& n, u32& nPossibles) {
  if (!bLit(buffer, n)) return false;
  // The announced count is not trusted for reserving memory: with 40 bytes left and 8 per member,
  // a count of 1000000 reserves 5 places. n itself stays unchanged, and a loop that runs out of
  // data ends on a failed read.
  const u64 nPlace = nResteSection(buffer, nFin) / nTailleMin;
  nPossibles = static_cast<u32>(n < nPlace ? n : nPlace);
  return true;
}

// Opens a section, runs the reader on its content and closes it: true when
// the reader succeeded and stayed inside.
template <class F>
bool bLitSection(CVJBuffer& buffer, F f) {
  u32 nFin = 0;
  if (!bOuvreSection(buffer, nFin)) return false;
  const bool b = f(nFin);
  // bFermeSection stands first so that it runs even when the reader failed; with the operands
  // swapped, a false b would skip the closing.
  return bFermeSection(buffer, nFin) && b;
}

// Writes a section around what f writes.
template <class F>
void EcritSection(CVJBuffer& buffer, F f) {
  // Each call keeps its own start mark, which lets f write further sections inside this one. The
  // end mark must follow f because it completes the section opened here.
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&buffer);
  f();
  CVJBufferMark::s_WriteEndMark(&buffer, nDebut);
}

}  // namespace

// ---- Members -----------------------------------------------------------------------

void CExtensionEnumerationCombinaison::vSerialise(CVJBufferMark& buffer) const {
  EcritSection(buffer, [&] { buffer << m_nExtension; });
}

bool CExtensionEnumerationCombinaison::vbDeserialise(CVJBufferMark& buffer) {
  return bLitSection(buffer, [&](u32) { return bLit(buffer, m_nExtension); });
}

int CExtensionEnumerationCombinaison::veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) {
  // The member picks the visitor method for its own class, so eParcourtMembre needs no test on the
  // kind.
  return clVisiteur.veVisiteExtension(*this);
}

bool CMembreEnumerationCombinaison::vbMembre(const wchar_t* pszNom) const {
  // A null name is compared as the empty string, so it matches a member whose name is empty.
  return STR_nCompareW(m_clNom.pszGet(), pszNom != nullptr ? pszNom : L"", STRCMP_STANDARD) == 0;
}

bool CMembreEnumerationCombinaison::_bMemeNom(const CMembreEnumerationCombinaison& autre) const {
  return vbMembre(autre.m_clNom.pszGet());
}

bool CMembreEnumerationCombinaison::vbSerialiseLinkMembre(CVJBufferMark& buffer) const {
  // The link form holds the name alone, without the reference that _SerialiseNom adds; the two are
  // not interchangeable for a reader.
  EcritSection(buffer, [&] { buffer << m_clNom; });
  return true;
}

void CMembreEnumerationCombinaison::_SerialiseNom(CVJBufferMark& buffer) const {
  EcritSection(buffer, [&] {
    buffer << m_clNom;
    EcritRef(buffer, m_stRef);
  });
}

bool CMembreEnumerationCombinaison::_bDeserialiseNom(CVJBufferMark& buffer) {
  return bLitSection(buffer, [&](u32) {
    // The name must be read before the reference, as written. The string mode comes from the
    // buffer, and code page 1252 is passed along for the name.
    return buffer.bReadString(m_clNom, buffer.eGetModeDeserialTString(), kCODE_PAGE_ANCIEN) &&
           bLitRef(buffer, m_stRef);
  });
}

void CValeurEnumerationUnique::vSerialise(CVJBufferMark& buffer) const {
  // A value takes two sections side by side, the name with its reference and then the value with
  // its alias; the reader goes through them in the same order and stops at the first that fails.
  _SerialiseNom(buffer);
  EcritSection(buffer, [&] {
    m_clValeur.Serialise(buffer);
    EcritRef(buffer, m_stAlias);
  });
}

bool CValeurEnumerationUnique::vbDeserialise(CVJBufferMark& buffer) {
  return _bDeserialiseNom(buffer) &&
         bLitSection(buffer, [&](u32) { return m_clValeur.Deserialise(buffer) && bLitRef(buffer, m_stAlias); });
}

int CValeurEnumerationUnique::veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) {
  return clVisiteur.veVisiteValeurEnumeration(*this);
}

void COptionCombinaisonUnique::vSerialise(CVJBufferMark& buffer) const {
  _SerialiseNom(buffer);
  EcritSection(buffer, [&] {
    const int n = m_tabInclus.nGetNbElement();
    buffer << static_cast<u32>(n);
    // Each included reference has its own section, which is why the reader can count on at least 4
    // bytes per entry. The option's value comes after the whole list.
    for (int i = 0; i < n; ++i) EcritSection(buffer, [&] { EcritRef(buffer, m_tabInclus[i]); });
    m_clValeur.Serialise(buffer);
  });
}

bool COptionCombinaisonUnique::vbDeserialise(CVJBufferMark& buffer) {
  if (!_bDeserialiseNom(buffer)) return false;
  return bLitSection(buffer, [&](u32 nFin) {
    u32 n = 0;
    u32 nPossibles = 0;
    if (!bLitCompte(buffer, nFin, kTAILLE_MIN_SECTION, n, nPossibles)) return false;
    m_tabInclus.xAgranditMemoire(static_cast<int>(nPossibles));
    for (u32 i = 0; i < n; ++i) {
      STRef st;
      if (!bLitSection(buffer, [&](u32) { return bLitRef(buffer, st); })) return false;
      // Entries are added to whatever the table already holds; _bDeserialiseMembres calls this on
      // a member it has just created, whose list starts from nothing read.
      m_tabInclus.xAjoute(st);
    }
    return m_clValeur.Deserialise(buffer);
  });
}

int COptionCombinaisonUnique::veParcourt(CVisiteurEnumerationCombinaison& clVisiteur) {
  return clVisiteur.veVisiteOptionCombinaison(*this);
}

// ---- Member table ------------------------------------------------------------------

void CEnumerationCombinaisonCommun::DeclareMembre(CMembreEnumerationCombinaisonBase* pclMembre) {
  // Ownership passes with the call. If the table cannot grow, the member is deleted here before
  // the exception goes on, so a caller must not delete it in either case.
  try {
    m_tabMembre.xAjoute(pclMembre);
  } catch (...) {
    delete pclMembre;
    throw;
  }
}

bool CEnumerationCombinaisonCommun::bRedeclareMembre(CMembreEnumerationCombinaison* pclMembre, const STRef& stRef) {
  // The comparison has to precede SetRef, after which the two references would be equal. A member
  // with reference {1, 2} redeclared with {1, 3} returns true. As the member is then appended, it
  // must not already be in the table.
  const bool bChange = !(pclMembre->stGetRef() == stRef);
  pclMembre->SetRef(stRef);
  DeclareMembre(pclMembre);
  return bChange;
}

void CEnumerationCombinaisonCommun::AjouteExtension(int nExtension) {
  DeclareMembre(new CExtensionEnumerationCombinaison(nExtension));
}

void CEnumerationCombinaisonCommun::SupprimeMembre(const CNomStandard& clNom) {
  for (int i = 0; i < m_tabMembre.nGetNbElement(); ++i) {
    if (m_tabMembre[i]->vbMembre(clNom.pszGetNom())) {
      // Only the first match goes, and the loop is left at once since the removal changes the
      // positions. An unknown name changes nothing.
      m_tabMembre.Supprime(i);
      return;
    }
  }
}

void CEnumerationCombinaisonCommun::RenommeMembre(const CNomStandard& clAncien, const CNomStandard& clNouveau) {
  // Only members with a name accept one.
  if (auto* pcl = dynamic_cast<CMembreEnumerationCombinaison*>(pclGetMembre(clAncien))) {
    // An extension has no name to change, so the cast gives null for it, as it does when the old
    // name is not found.
    pcl->SetNom(clNouveau.pszGetNom());
  }
}

CMembreEnumerationCombinaisonBase* CEnumerationCombinaisonCommun::pclGetMembre(const CNomStandard& clNom) const {
  for (int i = 0; i < m_tabMembre.nGetNbElement(); ++i) {
    // The first match in table order wins. The pointer still belongs to the table and must not be
    // deleted by the caller.
    if (m_tabMembre[i]->vbMembre(clNom.pszGetNom())) return m_tabMembre[i];
  }
  return nullptr;
}

int CEnumerationCombinaisonCommun::eParcourtMembre(CVisiteurEnumerationCombinaison& clVisiteur) const {
  for (int i = 0; i < m_tabMembre.nGetNbElement(); ++i) {
    const int e = m_tabMembre[i]->veParcourt(clVisiteur);
    // An error is passed on as such, while any other answer that does not continue becomes a plain
    // stop. The members after it are not visited; an empty table answers continue.
    if (!bVisiteContinue(e)) return e == kVISITE_ERREUR ? kVISITE_ERREUR : kVISITE_STOP;
  }
  return kVISITE_CONTINUE;
}

// ---- Stored form -------------------------------------------------------------------

void CEnumerationCombinaisonCommun::_SerialiseMembres(CVJBufferMark& buffer) const {
  EcritSection(buffer, [&] {
    const int n = m_tabMembre.nGetNbElement();
    buffer << static_cast<u32>(n);
    for (int i = 0; i < n; ++i) {
      // The kind is written ahead of the member's own sections because the reader needs it to
      // create the right object before that object can read itself.
      buffer << m_tabMembre[i]->vnGetGenre();
      m_tabMembre[i]->vSerialise(buffer);
    }
  });
}

bool CEnumerationCombinaisonCommun::_bDeserialiseMembres(CVJBufferMark& buffer) {
  return bLitSection(buffer, [&](u32 nFin) {
    u32 n = 0;
    u32 nPossibles = 0;
    if (!bLitCompte(buffer, nFin, kTAILLE_MIN_MEMBRE, n, nPossibles)) return false;
    m_tabMembre.xAgranditMemoire(static_cast<int>(nPossibles));
    for (u32 i = 0; i < n; ++i) {
      u32 nGenre = 0;
      // A kind that cannot be read and a kind the description does not know both give null and end
      // the reading. Members already declared stay in the table.
      CMembreEnumerationCombinaisonBase* pcl = bLit(buffer, nGenre) ? _vpclCreeMembre(nGenre) : nullptr;
      if (pcl == nullptr) return false;
      // A member may read its own sections correctly and still pass the end of the table's
      // section, so the offset is checked as well.
      const bool bLu = pcl->vbDeserialise(buffer) && buffer.dwGetOffset() <= nFin;
      if (!bLu) {
        // The member has not reached the table yet, so this function still owns it. From
        // DeclareMembre on, it must not be deleted here.
        delete pcl;
        return false;
      }
      DeclareMembre(pcl);
    }
    return true;
  });
}

void CEnumerationCommun::SerialiseDescription(CVJBufferMark& buffer) const {
  EcritSection(buffer, [&] {
    // The null flag has a section of its own ahead of the members, and the reader's && keeps that
    // order.
    EcritSection(buffer, [&] { buffer << m_nNullAutorise; });
    _SerialiseMembres(buffer);
  });
}

bool CEnumerationCommun::bDeserialiseDescription(CVJBufferMark& buffer) {
  return bLitSection(buffer, [&](u32) {
    return bLitSection(buffer, [&](u32) { return bLit(buffer, m_nNullAutorise); }) && _bDeserialiseMembres(buffer);
  });
}

CMembreEnumerationCombinaisonBase* CEnumerationCommun::_vpclCreeMembre(u32 nGenre) const {
  // The same kind number creates an option in a combination, so stored members can be read back
  // only by the sort of description that wrote them.
  if (nGenre == CMembreEnumerationCombinaisonBase::kGENRE_VALEUR) return new CValeurEnumerationUnique();
  if (nGenre == CMembreEnumerationCombinaisonBase::kGENRE_EXTENSION) return new CExtensionEnumerationCombinaison();
  return nullptr;
}

// ---- Exclusions --------------------------------------------------------------------

bool CTableauExclusionCombinaison::bSupprime(const STRef& a, const STRef& b) {
  for (int i = 0; i < nGetNbElement(); ++i) {
    // The pair must match in the order it was added: removing (b, a) does not find (a, b),
    // although bExclusif treats them alike. One occurrence is removed per call.
    if ((*this)[i].stA == a && (*this)[i].stB == b) {
      Supprime(i, 1);
      return true;
    }
  }
  return false;
}

void CCombinaisonCommun::AjouteExclusion(const STRef& a, const STRef& b) { m_tabExclusion.xAjoute({a, b}); }

bool CCombinaisonCommun::bExclusif(const STRef& a, const STRef& b) const {
  for (int i = 0; i < m_tabExclusion.nGetNbElement(); ++i) {
    const CExclusionCombinaison& st = m_tabExclusion[i];
    // Exclusion works both ways: once (a, b) is added, asking for (b, a) also answers true.
    if ((st.stA == a && st.stB == b) || (st.stA == b && st.stB == a)) return true;
  }
  return false;
}

void CCombinaisonCommun::SerialiseDescription(CVJBufferMark& buffer) const {
  EcritSection(buffer, [&] {
    // An empty section stands where an enumeration writes its null flag. The reader opens and
    // closes one at this place, so leaving it out would make it take the member table for it.
    EcritSection(buffer, [] {});
    _SerialiseMembres(buffer);
    EcritSection(buffer, [&] {
      const int n = m_tabExclusion.nGetNbElement();
      buffer << static_cast<u32>(n);
      for (int i = 0; i < n; ++i) {
        EcritSection(buffer, [&] {
          EcritRef(buffer, m_tabExclusion[i].stA);
          EcritRef(buffer, m_tabExclusion[i].stB);
        });
      }
    });
  });
}

bool CCombinaisonCommun::bDeserialiseDescription(CVJBufferMark& buffer) {
  return bLitSection(buffer, [&](u32) {
    if (!bLitSection(buffer, [](u32) { return true; })) return false;
    if (!_bDeserialiseMembres(buffer)) return false;
    return bLitSection(buffer, [&](u32 nFin) {
      u32 n = 0;
      u32 nPossibles = 0;
      // The 4-byte minimum counts only the section field. A complete exclusion takes 20 bytes, 4
      // plus two references of 8, so 40 bytes left may reserve 10 places for 2 entries; the excess
      // is only spare room.
      if (!bLitCompte(buffer, nFin, kTAILLE_MIN_SECTION, n, nPossibles)) return false;
      m_tabExclusion.xAgranditMemoire(static_cast<int>(nPossibles));
      for (u32 i = 0; i < n; ++i) {
        CExclusionCombinaison st;
        if (!bLitSection(buffer, [&](u32) { return bLitRef(buffer, st.stA) && bLitRef(buffer, st.stB); })) {
          return false;
        }
        // The pair is added only after both references were read, so a failure leaves no partial
        // exclusion, though earlier ones remain.
        m_tabExclusion.xAjoute(st);
      }
      return true;
    });
  });
}

CMembreEnumerationCombinaisonBase* CCombinaisonCommun::_vpclCreeMembre(u32 nGenre) const {
  // Called through the shared member reader, this gives the value kind its combination form, with
  // a list of included options. A null return makes that reader fail.
  if (nGenre == CMembreEnumerationCombinaisonBase::kGENRE_VALEUR) return new COptionCombinaisonUnique();
  if (nGenre == CMembreEnumerationCombinaisonBase::kGENRE_EXTENSION) return new CExtensionEnumerationCombinaison();
  return nullptr;
}

}  // namespace vj
