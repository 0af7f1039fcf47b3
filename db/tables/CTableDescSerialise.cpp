// The table description on the client/server wire: the general values,
// the names, the types section, the items, the default record, the
// journaled table and the full-text indexes; the counts read are checked
// against the items read.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/IFoncSupported.h"
#include "db/items/CRecordGeneric.h"
#include "db/items/CRecordQB.h"
#include "db/manager/QBMiscNoms.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "include/IEnumerationCombinaisonManager.h"
#include "include/IGlobalFactory.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

// Capabilities of the peer that the form tests.
constexpr int kTDSER_FONC_JOURNALEE = 11;
constexpr int kTDSER_FONC_GUID = 13;
constexpr int kTDSER_FONC_LEGENDE = 27;
constexpr int kTDSER_FONC_TEXTE_INTEGRAL = 30;
constexpr int kTDSER_FONC_VARIANTES = 117;
constexpr int kTDSER_FONC_TYPES = 124;
constexpr int kTDSER_FONC_TAILLE_COMPOSEE = 130;
constexpr unsigned int kTDSER_ERR_TEXTE_INTEGRAL = 73268;
constexpr unsigned int kTDSER_ERR_ABIMEE = 70404;
constexpr u8 kTDSER_TAG_FT = 39;
constexpr u8 kTDSER_OBJET_AUCUN = 0;
// The table kind of a journal table.
constexpr int kTDSER_GENRE_JOURNAL = 2;
// The variant bits of the flag word and their place on the wire (bits 0-2).
constexpr u32 kTDSER_VARIANTES = CTableDesc::kFLAG_VARIANTE_DONNEES | CTableDesc::kFLAG_VARIANTE_INDEX |
                                 CTableDesc::kFLAG_VARIANTE_MEMO;
constexpr int kTDSER_DECALAGE_VARIANTES = 3;

[[noreturn]] void TDSerAbimee() {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kTDSER_ERR_ABIMEE);
  QBAddReferenceIE(&cl, 5, 3);
  throw cl;
}

bool TDSerCapacite(const IFoncSupported* pi, int n) { return pi != nullptr && pi->bIsFoncSupported(n); }

// An empty text travels absent.
const wchar_t* TDSerTexte(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }

void TDSerLitTexte(const IFoncSupported* piPeer, CVJBuffer* p, std::wstring* ps) {
  wchar_t* psz = nullptr;
  if (!CSerialiseClientServeur::bGetNullableString(piPeer, p, &psz)) TDSerAbimee();
  std::unique_ptr<wchar_t[]> clTexte(psz);
  *ps = psz != nullptr ? psz : L"";
}

template <typename T>
T TDSerLit(CVJBuffer* p) {
  T n{};
  if (p->dwGetReste() < sizeof(T)) TDSerAbimee();
  *p >> n;
  return n;
}

// The texts of fields 16 to 34, in their order.
std::vector<std::wstring*> tabTDSerTextes(CTableDesc* pcl) {
  return {&pcl->m_sNomLogique,      &pcl->m_sNomLogiqueDecrit, &pcl->m_sNomPhysique,       &pcl->m_sAbreviation,
          &pcl->m_sExtension,       &pcl->m_sRepertoire,       &pcl->m_sSubstitution,      &pcl->m_sRepertoireDecrit,
          &pcl->m_sSauvegardeDecrit, &pcl->m_sOperationsDecrit, &pcl->m_sReplicationDecrit, &pcl->m_sNomTableBD,
          &pcl->m_sInfoEtendue,     &pcl->m_sType,             &pcl->m_sProprietaire,      &pcl->m_sBaseDefaut,
          &pcl->m_sSauvegarde,      &pcl->m_sOperations,       &pcl->m_sReplication};
}

// A full-text index: tag 39, its identifier, its name, its items' names
// joined with "+", then its filters: kind, option, an absent text and,
// for a peer that takes them, the binary parameter (u64 length, bytes).
// The tokenizer version travels as the filter of kind 8.
constexpr int kTDSER_FONC_FT_BINAIRE = 120;
constexpr u32 kTDSER_FT_VERSION = 8;
constexpr u64 kTDSER_FT_BINAIRE_MAX = 0x7FFFFFFE;

// What a peer cannot receive, before anything is written: a stop-word,
// synonym or stemming filter without binaries (73506, 73507, 73508), a
// binary parameter too long (73510).
void TDSerVerifieFT(const IFoncSupported* piPeer, const CFTDesc& cl) {
  const bool bBinaire = TDSerCapacite(piPeer, kTDSER_FONC_FT_BINAIRE);
  for (const CFTDesc::STFiltre& st : cl.m_tabFiltres) {
    if (!bBinaire && st.nGenre >= 5 && st.nGenre <= 7) xThrowError(125, 2 + st.nGenre, 73501 + st.nGenre);
    if (st.tabParametres.size() > kTDSER_FT_BINAIRE_MAX) xThrowError(125, 5, 73510);
  }
}

void TDSerEcritFT(CVJBuffer* p, const IFoncSupported* piPeer, const CFTDesc& cl, const std::vector<CItem*>& tabItems) {
  const bool bBinaire = TDSerCapacite(piPeer, kTDSER_FONC_FT_BINAIRE);
  *p << kTDSER_TAG_FT << cl.m_nValeur;
  CSerialiseClientServeur::SetNullableString(piPeer, p, cl.m_sNom.c_str());
  std::wstring sItems;
  for (u32 n : cl.m_tabItems) {
    if (n >= tabItems.size()) continue;
    if (!sItems.empty()) sItems += L'+';
    sItems += tabItems[n]->pszGetName();
  }
  CSerialiseClientServeur::SetNullableString(piPeer, p, sItems.c_str());
  const bool bVersion = cl.m_nVersionTokenizer != 1 && cl.pclGetFilterInfo(kTDSER_FT_VERSION) == nullptr;
  *p << static_cast<u32>(cl.m_tabFiltres.size() + (bVersion ? 1 : 0));
  auto Filtre = [&](u32 nGenre, u32 nValeur, const std::vector<u8>& tab) {
    *p << nGenre << nValeur;
    CSerialiseClientServeur::SetNullableString(piPeer, p, nullptr);
    if (!bBinaire) return;
    *p << static_cast<u64>(tab.size());
    p->Set(tab.data(), static_cast<unsigned long>(tab.size()));
  };
  for (const CFTDesc::STFiltre& st : cl.m_tabFiltres) Filtre(st.nGenre, st.nValeur, st.tabParametres);
  if (bVersion) Filtre(kTDSER_FT_VERSION, cl.m_nVersionTokenizer, {});
}

// Reads one after its tag; its items are found by name among the items
// of the description (73503 for a name it lacks).

// Holds a list of types for the time of one form.
class CTDSerListe {
 public:
  CTDSerListe() = default;
  ~CTDSerListe() {
    if (m_pi != nullptr) m_pi->vRelease();
  }
  CTDSerListe(const CTDSerListe&) = delete;
  CTDSerListe& operator=(const CTDSerListe&) = delete;
  IEnumerationCombinaisonManager** ppi() { return &m_pi; }
  IEnumerationCombinaisonManager* pi() const { return m_pi; }

 private:
  IEnumerationCombinaisonManager* m_pi = nullptr;
};

void TDSerPoseListe(IEnumerationCombinaisonManager** ppi, IEnumerationCombinaisonManager* pi) {
  if (*ppi != nullptr) (*ppi)->vRelease();
  *ppi = pi;
}

}  // namespace

// ---- A full-text index on the wire.

CFTDesc* CFTDesc::xpclDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, const CTableDesc& clTable) {
  const std::vector<CItem*>& tabItems = clTable.tabGetItems();
  const bool bBinaire = TDSerCapacite(piPeer, kTDSER_FONC_FT_BINAIRE);
  const u32 nIdentifiant = TDSerLit<u32>(p);
  std::wstring sNom;
  TDSerLitTexte(piPeer, p, &sNom);
  auto pcl = std::make_unique<CFTDesc>(sNom.c_str(), nIdentifiant);
  std::wstring sItems;
  TDSerLitTexte(piPeer, p, &sItems);
  for (std::size_t nDebut = 0; !sItems.empty() && nDebut <= sItems.size();) {
    std::size_t nFin = sItems.find(L'+', nDebut);
    if (nFin == std::wstring::npos) nFin = sItems.size();
    const std::wstring sItem = sItems.substr(nDebut, nFin - nDebut);
    CItem* pclItem = clTable.pclGetItem(sItem.c_str());
    const auto it = std::find(tabItems.begin(), tabItems.end(), pclItem);
    if (pclItem == nullptr || it == tabItems.end())
      xThrowError(125, 4, 73503, sItem.c_str(), sNom.c_str(), clTable.m_sNomLogique.c_str());
    pcl->m_tabItems.push_back(static_cast<u32>(it - tabItems.begin()));
    nDebut = nFin + 1;
  }
  // Each record takes at least its kind, its option and its text's byte.
  const u32 nFiltres = TDSerLit<u32>(p);
  if (nFiltres > p->dwGetReste() / 9) TDSerAbimee();
  for (u32 i = 0; i < nFiltres; ++i) {
    CFTDesc::STFiltre st;
    st.nGenre = TDSerLit<u32>(p);
    st.nValeur = TDSerLit<u32>(p);
    std::wstring sTexte;
    TDSerLitTexte(piPeer, p, &sTexte);
    if (bBinaire) {
      const u64 nOctets = TDSerLit<u64>(p);
      if (nOctets > kTDSER_FT_BINAIRE_MAX) xThrowError(125, 6, 73510);
      if (nOctets > p->dwGetReste()) TDSerAbimee();
      st.tabParametres.resize(static_cast<std::size_t>(nOctets));
      if (nOctets > 0 && !p->Get(st.tabParametres.data(), static_cast<unsigned long>(nOctets))) TDSerAbimee();
    }
    // One record a kind: the first stays.
    if (pcl->pclGetFilterInfo(st.nGenre) != nullptr) continue;
    if (st.nGenre == kTDSER_FT_VERSION) pcl->m_nVersionTokenizer = st.nValeur;
    pcl->m_tabFiltres.push_back(std::move(st));
  }
  return pcl.release();
}

void CFTDesc::SeekSerializedFTDesc(CVJBuffer* p, const IFoncSupported* piPeer) {
  const bool bBinaire = TDSerCapacite(piPeer, kTDSER_FONC_FT_BINAIRE);
  (void)TDSerLit<u32>(p);
  std::wstring s;
  TDSerLitTexte(piPeer, p, &s);
  TDSerLitTexte(piPeer, p, &s);
  const u32 nFiltres = TDSerLit<u32>(p);
  if (nFiltres > p->dwGetReste() / 9) TDSerAbimee();
  for (u32 i = 0; i < nFiltres; ++i) {
    (void)TDSerLit<u32>(p);
    (void)TDSerLit<u32>(p);
    TDSerLitTexte(piPeer, p, &s);
    if (!bBinaire) continue;
    const u64 nOctets = TDSerLit<u64>(p);
    if (nOctets > kTDSER_FT_BINAIRE_MAX) xThrowError(125, 10, 73510);
    if (nOctets > p->dwGetReste()) TDSerAbimee();
    p->Seek(static_cast<long>(nOctets), CVJBuffer::BUFFER_SEEK_COURANT);
  }
}

// ---- Types section ---------------------------------------------------------------------------

void CTableDesc::SerialiseEnumerationCombinationTypeCS(IEnumerationCombinaisonManager** ppiListe,
                                                       CVJBuffer* p) const {
  IEnumerationCombinaisonManager* pi = nullptr;
  if (bHasEnumerationOrCombinationItem() && CInformationDLL::ms_piGlobalFactory != nullptr)
    pi = CInformationDLL::ms_piGlobalFactory->vpiAlloueEnumerationCombinaisonManager();
  TDSerPoseListe(ppiListe, pi);
  const unsigned int nMarque = CVJBufferMark::s_dwWriteBeginMark(p);
  if (pi != nullptr) {
    for (const CItem* pcl : m_tabItems) {
      if (pcl->m_nType == CItem::TYPE_COMBINAISON && pcl->vpiGetCombinaisonVM() != nullptr)
        pi->vnAjouteCombinaison(pcl->vpiGetCombinaisonVM());
      else if (pcl->m_nType == CItem::TYPE_ENUMERATION && pcl->vpiGetEnumerationVM() != nullptr)
        pi->vnAjouteEnumeration(pcl->vpiGetEnumerationVM());
    }
    CVJBufferMark cl;
    pi->vSauve(&cl);
    p->Set(cl.pGetBuffer(), static_cast<unsigned long>(cl.dwGetSize()));
  }
  CVJBufferMark::s_WriteEndMark(p, nMarque);
}

void CTableDesc::DeserialiseEnumerationCombinationTypeCS(IEnumerationCombinaisonManager** ppiListe,
                                                         CVJBuffer* p) {
  const u32 nLongueur = TDSerLit<u32>(p);
  if (nLongueur < 4 || nLongueur - 4 > p->dwGetReste()) TDSerAbimee();
  const u32 nContenu = nLongueur - 4;
  const u8* pby = p->xpbyLit(nContenu);
  if (nContenu == 0) {
    TDSerPoseListe(ppiListe, nullptr);
    return;
  }
  IEnumerationCombinaisonManager* pi = CInformationDLL::ms_piGlobalFactory != nullptr
                                           ? CInformationDLL::ms_piGlobalFactory->vpiAlloueEnumerationCombinaisonManager()
                                           : nullptr;
  if (pi == nullptr) TDSerAbimee();
  TDSerPoseListe(ppiListe, pi);
  CVJBufferMark cl;
  cl.Set(pby, nContenu);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  _CXErrorModule7 clErreur;
  if (!pi->vbCharge(&cl, &clErreur)) {
    if (clErreur.nGetUserErrorCode() == 0) TDSerAbimee();
    throw clErreur;
  }
}

// ---- Writing ---------------------------------------------------------------------------------

bool CTableDesc::bSerializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions, CXError* pclErreur) const {
  try {
    const bool bNoms = (nOptions & kCS_SANS_NOMS) == 0;
    const bool bGenreReel = (nOptions & kCS_GENRE_REEL) != 0;
    const bool bJournalee =
        TDSerCapacite(piPeer, kTDSER_FONC_JOURNALEE) && bGenreReel && m_eTypeDonnees == kTDSER_GENRE_JOURNAL;
    // Refused before any byte, the journaled table's indexes as well.
    if (!TDSerCapacite(piPeer, kTDSER_FONC_TEXTE_INTEGRAL)) {
      for (const CTableDesc* pcl = this; pcl != nullptr; pcl = bJournalee ? pcl->m_pclLog : nullptr) {
        if (!pcl->m_tabFT.empty()) xThrowError(40, 29, kTDSER_ERR_TEXTE_INTEGRAL, pcl->m_sNomLogique.c_str());
        if (pcl->m_eTypeDonnees != kTDSER_GENRE_JOURNAL) break;
      }
    } else {
      for (const CFTDesc* pcl : m_tabFT) TDSerVerifieFT(piPeer, *pcl);
    }
    *p << kTAG_CS << static_cast<u8>(bGenreReel ? m_eTypeDonnees : 1) << m_nFormat << nGetOptionWord()
       << static_cast<u32>(m_eReplicat) << m_nMethodeLog << m_nCryptDonnees << m_nCryptIndex << m_nCryptMemo;
    if (TDSerCapacite(piPeer, kTDSER_FONC_VARIANTES))
      *p << static_cast<u8>((m_nFlags & kTDSER_VARIANTES) >> kTDSER_DECALAGE_VARIANTES);
    u32 nCles = 0;
    for (const CItem* pcl : m_tabItems) nCles += pcl->bIsKey() ? 1 : 0;
    *p << m_nPackMemo << m_nGeneration << static_cast<u32>(nGetNumItems()) << nCles
       << static_cast<u32>(nGetNumMemos());
    if (bNoms) {
      for (const std::wstring* ps : tabTDSerTextes(const_cast<CTableDesc*>(this)))
        CSerialiseClientServeur::SetNullableString(piPeer, p, TDSerTexte(*ps));
      *p << static_cast<u32>(m_bAncienneDisposition ? 1 : 0);
      p->Set(m_abyIdentifiant, sizeof(m_abyIdentifiant));
      // Written as texts, read as GUIDs: both always present.
      if (TDSerCapacite(piPeer, kTDSER_FONC_GUID)) {
        CSerialiseClientServeur::SetNullableString(piPeer, p, m_sGUIDAnalyse.c_str());
        CSerialiseClientServeur::SetNullableString(piPeer, p, m_sGUIDTable.c_str());
      }
      if (TDSerCapacite(piPeer, kTDSER_FONC_LEGENDE))
        CSerialiseClientServeur::SetNullableString(piPeer, p, TDSerTexte(m_sLegende));
    }
    CTDSerListe clListe;
    if (TDSerCapacite(piPeer, kTDSER_FONC_TYPES)) SerialiseEnumerationCombinationTypeCS(clListe.ppi(), p);
    *p << static_cast<u32>(m_tabItems.size());
    for (const CItem* pcl : m_tabItems) pcl->SerializeCS(p, piPeer, 0, clListe.pi());
    // The default record travels in the layout of the items sent: one made
    // before the items changed size (or none yet) gives way to the defaults
    // of the layout, which the reader can place. Room and null flags kept
    // for values past the items (a snapshot's HAVING values) stay here: the
    // reader lays out the items alone.
    u32 nTailleItems = m_nTailleDisque;
    const u32 nNullItems = static_cast<u32>(nGetNumItemPhysicallyInFic()) - m_nNullReserves;
    if (m_nNullReserves > 0) {
      nTailleItems = 0;
      for (const CItem* pcl : m_tabItems)
        if (!pcl->bComposedKey() && pcl->bStocke()) nTailleItems += pcl->nGetTailleDisque();
    }
    const auto* pclDefautQB = dynamic_cast<const CRecordQB*>(pclGetDefaultRecord());
    if (pclDefautQB != nullptr && pclDefautQB->nGetDataSize() == nTailleItems &&
        pclDefautQB->nGetNullCount() == nNullItems) {
      if (!pclDefautQB->bSerialize(p, 0)) TDSerAbimee();
    } else {
      auto* pcl = new CRecordQB(nTailleItems, nNullItems, static_cast<u32>(nGetNumKeys()));
      pcl->dwAddRef();
      try {
        xInitDefaultRecord(pcl);
        pcl->bSerialize(p, 0);
      } catch (...) {
        pcl->dwRelease();
        throw;
      }
      pcl->dwRelease();
    }
    if (bNoms) {
      CSerialiseClientServeur::SetNullableGUID(p, m_sGUIDAnalyse.c_str());
      CSerialiseClientServeur::SetNullableGUID(p, m_sGUIDTable.c_str());
    }
    if (bJournalee) {
      if (m_pclLog != nullptr) {
        if (!m_pclLog->bSerializeCS(p, piPeer, nOptions, pclErreur)) return false;
      } else {
        *p << kTDSER_OBJET_AUCUN;
      }
    }
    if (TDSerCapacite(piPeer, kTDSER_FONC_TEXTE_INTEGRAL)) {
      *p << static_cast<u32>(m_tabFT.size());
      for (const CFTDesc* pcl : m_tabFT) TDSerEcritFT(p, piPeer, *pcl, m_tabItems);
    }
    return true;
  } catch (CXError& e) {
    if (pclErreur != nullptr) pclErreur->Copy(e);
    return false;
  }
}

// ---- Reading ---------------------------------------------------------------------------------

bool CTableDesc::bDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions, void*,
                                CXError* pclErreur) {
  try {
    xDeserializeCS(p, piPeer, nOptions);
    return true;
  } catch (CXError& e) {
    if (pclErreur != nullptr) pclErreur->Copy(e);
    return false;
  }
}

void CTableDesc::xDeserializeCS(CVJBuffer* p, const IFoncSupported* piPeer, u32 nOptions, int nProfondeur) {
  if (!m_tabItems.empty()) TDSerAbimee();
  m_eTypeDonnees = TDSerLit<u8>(p);
  m_nFormat = TDSerLit<u8>(p);
  SetOptionWord(TDSerLit<u32>(p));
  m_eReplicat = static_cast<int>(TDSerLit<u32>(p));
  const u8 nMethode = TDSerLit<u8>(p);
  m_nMethodeLog = (nMethode & 2) != 0 ? static_cast<u8>((nMethode & 0xFC) + 1) : nMethode;
  m_nCryptDonnees = TDSerLit<u8>(p);
  m_nCryptIndex = TDSerLit<u8>(p);
  m_nCryptMemo = TDSerLit<u8>(p);
  if (TDSerCapacite(piPeer, kTDSER_FONC_VARIANTES)) {
    const u8 by = TDSerLit<u8>(p);
    m_nFlags = (m_nFlags & ~kTDSER_VARIANTES) | ((static_cast<u32>(by) << kTDSER_DECALAGE_VARIANTES) & kTDSER_VARIANTES);
  }
  m_nPackMemo = TDSerLit<u8>(p);
  m_nGeneration = TDSerLit<u32>(p);
  const u32 nItemsDits = TDSerLit<u32>(p);
  const u32 nClesDites = TDSerLit<u32>(p);
  const u32 nMemosDits = TDSerLit<u32>(p);
  const bool bNoms = (nOptions & kCS_SANS_NOMS) == 0;
  if (bNoms) {
    for (std::wstring* ps : tabTDSerTextes(this)) TDSerLitTexte(piPeer, p, ps);
    m_bAncienneDisposition = TDSerLit<u32>(p) != 0;
    if (p->dwGetReste() < sizeof(m_abyIdentifiant)) TDSerAbimee();
    p->Get(m_abyIdentifiant, sizeof(m_abyIdentifiant));
    if (TDSerCapacite(piPeer, kTDSER_FONC_GUID)) {
      if (!CSerialiseClientServeur::bGetNullableGUID(p, &m_sGUIDAnalyse) ||
          !CSerialiseClientServeur::bGetNullableGUID(p, &m_sGUIDTable))
        TDSerAbimee();
    }
    if (TDSerCapacite(piPeer, kTDSER_FONC_LEGENDE)) TDSerLitTexte(piPeer, p, &m_sLegende);
  }
  CTDSerListe clListe;
  if (TDSerCapacite(piPeer, kTDSER_FONC_TYPES)) DeserialiseEnumerationCombinationTypeCS(clListe.ppi(), p);
  // Each item takes far more than 4 bytes: a count beyond that is damage.
  const u32 nItems = TDSerLit<u32>(p);
  if (nItems != nItemsDits || nItems > 0xFFFF || nItems > p->dwGetReste() / 4) TDSerAbimee();
  std::vector<CItem*> tabLus;
  tabLus.reserve(nItems);
  const auto fLibere = [&tabLus] {
    for (CItem* pcl : tabLus) pcl->dwRelease();
    tabLus.clear();
  };
  try {
    for (u32 i = 0; i < nItems; ++i) {
      if (TDSerLit<u8>(p) != CItem::kMARQUEUR_CS) TDSerAbimee();
      auto* pcl = new CItem();
      pcl->AddRef();
      if (!pcl->bDeserializeCS(p, piPeer, 0, clListe.pi())) {
        pcl->dwRelease();
        TDSerAbimee();
      }
      tabLus.push_back(pcl);
    }
    // Components bound by name once every item is known.
    for (CItem* pcl : tabLus) {
      if (!pcl->bComposedKey()) continue;
      for (int k = 0; k < pcl->nGetNumComponents(); ++k) {
        const std::wstring sNom = QBMISC_sNomCompare(pcl->pszGetComponent(k));
        bool bLiee = false;
        for (std::size_t j = 0; j < tabLus.size() && !bLiee; ++j) {
          if (QBMISC_sNomCompare(tabLus[j]->pszGetName()) != sNom) continue;
          // A key is made of items of the table, never of composed keys.
          if (tabLus[j]->bComposedKey()) TDSerAbimee();
          bLiee = true;
          CItem::STComposante& st = pcl->m_tabComposantes[static_cast<std::size_t>(k)];
          pcl->SetComponent(k, tabLus[j], st.wFlags);
          // Its place in the list, where a later layout finds it again.
          st.nIndicePhysique = static_cast<u16>(j);
        }
        if (!bLiee) TDSerAbimee();
      }
      // Its key is its components' keys end to end: past the greatest key
      // size an item may state, no index takes it (and 32 bits may wrap).
      u64 nCle = 0;
      for (const CItem::STComposante& st : pcl->m_tabComposantes)
        if (st.pclItem != nullptr && st.pclItem != pcl)
          nCle += st.nTailleCle != 0 ? st.nTailleCle : st.pclItem->nGetKeySize();
      if (nCle > CItem::kTAILLE_CLE_MAX) TDSerAbimee();
    }
    // The stored items' bytes make the record: more than 32 bits hold is
    // damage (the sum would wrap to a record that fits none of them).
    u64 nOctets = 0;
    for (const CItem* pcl : tabLus)
      if (!pcl->bComposedKey() && pcl->bStocke()) nOctets += pcl->nGetTailleDisque();
    if (nOctets > 0xFFFFFFFFu) TDSerAbimee();
    for (CItem* pcl : tabLus) xAddItemWithoutGap(pcl);
  } catch (...) {
    fLibere();
    throw;
  }
  fLibere();
  // The counts stated must be those of the items read.
  if (m_tabCles.size() != nClesDites || m_tabMemos.size() != nMemosDits)
    TDSerAbimee();
  if (!TDSerCapacite(piPeer, kTDSER_FONC_TAILLE_COMPOSEE)) {
    bool bChange = false;
    for (CItem* pcl : m_tabCles) bChange = pcl->bCorrectSize() || bChange;
    if (bChange) ReComputeRecordSize();
  }
  // The default record, in the layout of the items read. Its form holds
  // its data whole: a record larger than the bytes left is damage, refused
  // before it is made (a few bytes from a peer would claim gigabytes).
  const u8 byGenre = TDSerLit<u8>(p);
  if (m_nTailleDisque > p->dwGetReste()) TDSerAbimee();
  const u32 nNbNull = static_cast<u32>(nGetNumItemPhysicallyInFic());
  CRecordQB* pclRecord = nullptr;
  if (byGenre == CRecordQB::kGENRE_LOCAL) {
    pclRecord = new CRecordQB(m_nTailleDisque, nNbNull, static_cast<u32>(m_tabCles.size()));
  } else if (byGenre == CRecordGeneric::kGENRE_GENERIQUE) {
    pclRecord = new CRecordGeneric(m_nTailleDisque, nNbNull);
  } else {
    TDSerAbimee();
  }
  pclRecord->dwAddRef();
  try {
    if (!pclRecord->bDeserialize(p, 0)) TDSerAbimee();
    SetDefaultRecord(pclRecord);
  } catch (...) {
    pclRecord->dwRelease();
    throw;
  }
  pclRecord->dwRelease();
  if (bNoms) {
    if (!CSerialiseClientServeur::bGetNullableGUID(p, &m_sGUIDAnalyse) ||
        !CSerialiseClientServeur::bGetNullableGUID(p, &m_sGUIDTable))
      TDSerAbimee();
  }
  SetLogTable(nullptr);
  if (TDSerCapacite(piPeer, kTDSER_FONC_JOURNALEE) && m_eTypeDonnees == kTDSER_GENRE_JOURNAL) {
    const u8 byTag = TDSerLit<u8>(p);
    if (byTag == kTAG_CS) {
      // Each level reads the next one: a chain past the depth is damage,
      // refused before it runs the stack out.
      if (nProfondeur + 1 >= kCS_PROFONDEUR_JOURNAL) TDSerAbimee();
      auto pclLog = std::make_unique<CTableDesc>();
      pclLog->xDeserializeCS(p, piPeer, nOptions, nProfondeur + 1);
      SetLogTable(pclLog.release());
    } else if (byTag != kTDSER_OBJET_AUCUN) {
      TDSerAbimee();
    }
  }
  if (TDSerCapacite(piPeer, kTDSER_FONC_TEXTE_INTEGRAL)) {
    const u32 nFT = TDSerLit<u32>(p);
    if (nFT > p->dwGetReste()) TDSerAbimee();
    for (u32 i = 0; i < nFT; ++i) {
      if (TDSerLit<u8>(p) != kTDSER_TAG_FT) TDSerAbimee();
      AddFTIndex(CFTDesc::xpclDeserializeCS(p, piPeer, *this));
    }
  }
  SetConnection(nullptr);
}

}  // namespace vj
