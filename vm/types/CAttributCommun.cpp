/*
 * Writes, reads, copies and searches the attributes attached to a declaration. A list writes one
 * marked section per attribute, beginning with its value kind; the attribute then adds its common
 * section and its value. Reading follows the same path: the kind picks the class to create, the
 * new object fills itself, and the list takes ownership. Searching and copying both walk the list
 * through bParcours with a small visitor, whose false answer ends the walk. The dynamic value also
 * keeps a text converted on demand, guarded by a flag and a mutex.
 */
#include "vm/types/CAttributCommun.h"

#include <new>

#include "util/buffers/CVJBufferMark.h"
#include "vm/types/LectureSection.h"

namespace vj {

namespace {

constexpr unsigned int kCP_ANSI = 1252;

// Reads a u32 at the cursor; false when it is cut short.
bool bLitU32(CVJBufferMark& cl, u32& n) { return cl.Get(&n, sizeof(n)); }

}  // namespace

// ---------------------------------------------------------------------------
// Attributes

void CAttributCommun::vSerialise(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << static_cast<u32>(m_eTypeAttribut);
  cl.SetString(m_clTexte.pszGet());
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
  // The value goes after the closed common section, not inside it. For an integer whose text takes
  // S bytes, the common section is 8 + S bytes (length, kind, text) and the value adds 4.
  _vSerialiseValeur(cl);
}

bool CAttributCommun::vbDeserialise(CVJBufferMark& cl, unsigned int) {
  // The common section lies within the buffer: one that says more than the
  // bytes left would leave the cursor at the buffer's end, where a boolean
  // (which has no value bytes) would still read.
  u32 nFin = 0;
  if (!bOuvreSection(cl, nFin)) return false;
  u32 nType = 0;
  CTString clTexte;
  // Kind and text go into locals, so a common section that fails to read leaves both members as
  // they were.
  const bool bLu = bLitU32(cl, nType) && cl.bReadString(clTexte, CVJBuffer::MTS_LECTURE, kCP_ANSI);
  // bFermeSection stands first in the test so that it runs even when the read above failed.
  const bool bOk = bFermeSection(cl, nFin) && bLu;
  if (!bOk) return false;
  m_eTypeAttribut = static_cast<ETypeAttribut>(nType);
  m_clTexte.Set(clTexte.pszGet());
  return _vbDeserialiseValeur(cl);
}

// The caller owns the result. The kind may come straight from a buffer, so the default case is
// what makes bDeserialise refuse an unknown one.
CAttributCommun* CAttributCommun::s_pclCreeAttribut(ETypeValeur e) {
  switch (e) {
    case TYPE_VALEUR_BOOLEEN:
      return new CAttributCommunBooleen();
    case TYPE_VALEUR_ENTIER:
      return new CAttributCommunEntier();
    case TYPE_VALEUR_CHAINE:
      return new CAttributCommunChaine();
    case TYPE_VALEUR_ANY:
      return new CAttributCommunAny();
    default:
      return nullptr;
  }
}

void CAttributCommunBooleen::vRemplitValeur(CAny& cl) const {
  const i32 n = 1;
  // The type is set before the value, because pclGetKind is asked for the kind that will store it.
  // The number must agree with vnGetTypeValeur.
  cl.__SetType(1);
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
}

CAttributCommunBooleen* CAttributCommunBooleen::vpclClone() const { return new (std::nothrow) CAttributCommunBooleen(*this); }

void CAttributCommunEntier::vRemplitValeur(CAny& cl) const {
  cl.__SetType(8);
  cl.pclGetKind()->SetValue(&m_nValeur);
  cl.SetFlags(0);
}

CAttributCommunEntier* CAttributCommunEntier::vpclClone() const { return new (std::nothrow) CAttributCommunEntier(*this); }

void CAttributCommunEntier::_vSerialiseValeur(CVJBufferMark& cl) const { cl << m_nValeur; }

bool CAttributCommunEntier::_vbDeserialiseValeur(CVJBufferMark& cl) { return cl.Get(&m_nValeur, sizeof(m_nValeur)); }

void CAttributCommunChaine::vRemplitValeur(CAny& cl) const {
  cl.__SetType(16);
  cl.pclGetKind()->SetValueFromUNICODE(m_clValeur.pszGet());
  cl.SetFlags(0);
}

CAttributCommunChaine* CAttributCommunChaine::vpclClone() const { return new (std::nothrow) CAttributCommunChaine(*this); }

void CAttributCommunChaine::_vSerialiseValeur(CVJBufferMark& cl) const { cl.SetString(m_clValeur.pszGet()); }

bool CAttributCommunChaine::_vbDeserialiseValeur(CVJBufferMark& cl) {
  return cl.bReadString(m_clValeur, CVJBuffer::MTS_LECTURE, kCP_ANSI);
}

int CAttributCommunAny::vnGetValeur() const {
  int n = 0;
  if (m_clValeur.nGetINT(&n) == 0) return n;
  // The cast to i32 (8) is done on a copy, since it changes the object it is called on and the
  // kept value must stay as it was read. Results of 100 and above count as failure, and the answer
  // is then 0.
  CAny clCopie(m_clValeur);
  if (clCopie.__nCastTo(8, nullptr, 0) < 100 && clCopie.nGetINT(&n) == 0) return n;
  return 0;
}

const wchar_t* CAttributCommunAny::vpszGetValeur() const {
  // The acquire load pairs with the release store below: a thread that sees true also sees the
  // finished text and needs no lock. The second test, under the lock, stops a thread that waited
  // from converting again and replacing a text whose pointer was already given out.
  if (!m_bTexte.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> verrou(m_mutexTexte);
    if (!m_bTexte.load(std::memory_order_relaxed)) {
      // Converted aside: the kept text is written once, whole.
      CXYString<wchar_t> clTexte;
      // The flag stays false on failure, so the next call tries the conversion again.
      if (m_clValeur.__nFillString(&clTexte, nullptr) >= 100) return L"";
      m_clTexte = clTexte;
      m_bTexte.store(true, std::memory_order_release);
    }
  }
  return m_clTexte.pszGet();
}

// The copy constructor takes the common part and the value only: a clone starts with its own mutex
// and an unset flag, and converts its text itself.
CAttributCommunAny* CAttributCommunAny::vpclClone() const { return new (std::nothrow) CAttributCommunAny(*this); }

void CAttributCommunAny::_vSerialiseValeur(CVJBufferMark& cl) const { m_clValeur.Serialise(cl); }

bool CAttributCommunAny::_vbDeserialiseValeur(CVJBufferMark& cl) {
  // A new value: its text is made again when asked (reading is not run
  // while others ask).
  m_bTexte.store(false, std::memory_order_release);
  m_clTexte.Vide();
  return m_clValeur.Deserialise(cl);
}

// ---------------------------------------------------------------------------
// Lists

void CListeAttributCommun::Libere() {
  if (m_pclTableau != nullptr) m_pclTableau->vRelease();
  m_pclTableau = nullptr;
}

// Owns pcl from the call on, whatever the result: after false the pointer must not be used.
// Refusing null lets bCopie pass on a clone that could not be allocated and stop there.
bool CListeAttributCommun::bAjoute(CAttributCommun* pcl) {
  if (pcl == nullptr) return false;
  if (m_pclTableau == nullptr) m_pclTableau = new (std::nothrow) CTableauAttributCommun();
  if (m_pclTableau == nullptr || !m_pclTableau->Ajoute(pcl)) {
    delete pcl;
    return false;
  }
  return true;
}

void CListeAttributCommun::AjouteAttributBooleen(IAttributExtension::ETypeAttribut eType) {
  bAjoute(new CAttributCommunBooleen(eType));
}

void CListeAttributCommun::AjouteAttributChaine(IAttributExtension::ETypeAttribut eType, const wchar_t* psz) {
  bAjoute(new CAttributCommunChaine(eType, psz));
}

bool CListeAttributCommun::bParcours(CVisiteurAttributCommun& cl) const {
  for (int i = 0; i < nGetNbAttribut(); ++i) {
    if (!cl.vbExecuteOperation(i, pclGetAttribut(i))) return false;
  }
  return true;
}

CAttributCommun* CListeAttributCommun::pclCherche(IAttributExtension::ETypeAttribut eType) const {
  CChercheAttributCommun cl(eType);
  // The return value is of no use here, as false means found; the answer is in the visitor.
  bParcours(cl);
  return cl.m_pclTrouve;
}

bool CListeAttributCommun::bCopie(const CListeAttributCommun& clSource) {
  CCopieAttributCommun cl(*this);
  return clSource.bParcours(cl);
}

void CListeAttributCommun::Serialise(CVJBufferMark& cl) const {
  const unsigned int nDebut = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << kVERSION_SERIALISE;
  // The inner call runs first, as an argument, so the section closes at once and holds just its
  // length field, with the value 4.
  CVJBufferMark::s_WriteEndMark(&cl, CVJBufferMark::s_dwWriteBeginMark(&cl));
  const int n = nGetNbAttribut();
  cl << static_cast<u32>(n);
  for (int i = 0; i < n; ++i) {
    const CAttributCommun* pcl = pclGetAttribut(i);
    const unsigned int nRecord = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << static_cast<u32>(pcl->veGetTypeValeur());
    pcl->vSerialise(cl);
    CVJBufferMark::s_WriteEndMark(&cl, nRecord);
  }
  CVJBufferMark::s_WriteEndMark(&cl, nDebut);
}

bool CListeAttributCommun::bDeserialise(CVJBufferMark& cl) {
  Libere();
  // The list's section and each record's lie within the buffer (a length
  // past its end is damage), and nothing is read from beyond them.
  u32 nFin = 0;
  if (!bOuvreSection(cl, nFin)) return false;
  u32 nVersion = 0;
  if (!bLitU32(cl, nVersion)) return false;
  // The reserved section: at least its length field, within the list (a
  // shorter length would step the cursor back onto its own field, whose bytes
  // would then read as the count).
  u32 nFinReserve = 0;
  if (!bOuvreSection(cl, nFinReserve) || nFinReserve > nFin) return false;
  CVJBufferMark::s_ReadEndMark(&cl, nFinReserve);
  i32 n = 0;
  if (!cl.Get(&n, sizeof(n))) return false;
  if (n >= 1) {
    // Room for what the section can hold (a record takes at least 8 bytes).
    m_pclTableau = new CTableauAttributCommun();
    const u64 nPossibles = cl.dwGetReste() / 8;
    // The count alone does not decide the allocation: a count of 1,000,000 with 80 bytes left
    // reserves 80 / 8 = 10 places.
    m_pclTableau->AgranditMemoire(static_cast<int>(static_cast<u64>(n) < nPossibles ? n : nPossibles));
    for (i32 i = 0; i < n; ++i) {
      u32 nFinRecord = 0;
      if (!bOuvreSection(cl, nFinRecord)) return false;
      u32 nGenre = 0;
      CAttributCommun* pcl = bLitU32(cl, nGenre)
                                 ? CAttributCommun::s_pclCreeAttribut(static_cast<IAttributExtension::ETypeValeur>(nGenre))
                                 : nullptr;
      // The order matters: null is ruled out before the call, and the offset is compared once the
      // attribute has read. With a record ending at offset 40, a cursor at 44 is refused.
      const bool bLu = pcl != nullptr && pcl->vbDeserialise(cl, nVersion) && cl.dwGetOffset() <= nFinRecord;
      if (!bLu) {
        delete pcl;
        return false;
      }
      bAjoute(pcl);
      // Moves to the recorded end, so the next record is found even if this one holds more than
      // was read.
      CVJBufferMark::s_ReadEndMark(&cl, nFinRecord);
    }
  }
  return bFermeSection(cl, nFin);
}

bool CChercheAttributCommun::vbExecuteOperation(int nIndice, CAttributCommun* pcl) {
  if (pcl == nullptr || pcl->veGetTypeAttribut() != m_eType) return true;
  m_pclTrouve = pcl;
  m_nIndice = nIndice;
  return false;
}

bool CCopieAttributCommun::vbExecuteOperation(int, CAttributCommun* pcl) {
  if (pcl == nullptr) return true;
  // False, which ends the copy, when the clone is null or the target cannot take it.
  return m_clCible.bAjoute(pcl->vpclClone());
}

// The attribute returned stays the list's property.
IAttributExtension* CIListeAttribut::vpiGetAttributType(IAttributExtension::ETypeAttribut eType) const {
  return m_pclListe != nullptr ? m_pclListe->pclCherche(eType) : nullptr;
}

}  // namespace vj
