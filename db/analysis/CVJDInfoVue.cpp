#include "db/analysis/CVJDInfoVue.h"

#include "db/analysis/CVJDSection.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

// Strings of these records: UTF-8 and a zero byte, whatever the format.
static constexpr u16 kVJDVue_VERSION_UTF8 = 3071;

static void VJDVue_EcritChaine(CVJBuffer* pBuffer, const wchar_t* psz) {
  pBuffer->SaveString(psz, CVJBuffer::MTS_UTF8, 1252);
}

// A count of entries of at least nMin bytes that the section cannot hold is
// a short read, never an allocation of its size.
static void VJDVue_VerifieNombre(CVJBufferMutex* pBuffer, u64 n, u64 nMin) {
  if (n > pBuffer->dwGetReste() / nMin) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
}

// ---- View members.

void stVJDInfoRubriqueVue::Reset() {
  sNom.Vide();
  n2 = eTypeCle = n5 = n6 = nTaille = 0;
  eType = 0;
  byEntiers = byDecimales = bComposite = 0;
  stComposante.Reset();
}

void stVJDInfoRubriqueVue::Init(const stVJDInfoRubriqueVue& st) {
  if (&st == this) return;
  sNom = st.sNom;
  n2 = st.n2;
  eTypeCle = st.eTypeCle;
  eType = st.eType;
  n5 = st.n5;
  n6 = st.n6;
  nTaille = st.nTaille;
  byEntiers = st.byEntiers;
  byDecimales = st.byDecimales;
  bComposite = st.bComposite;
  stComposante.Init(st.stComposante);
}

void stVJDInfoRubriqueVue::Read(CVJBufferMutex* pBuffer) {
  CVJDSection clSection(pBuffer);
  const u8 byVersion = pBuffer->xLitVJD<u8>();
  Reset();
  if (byVersion >= 2) {
    pBuffer->xLitChaine(&sNom, kVJDVue_VERSION_UTF8);
    n2 = pBuffer->xLitVJD<i16>();
    eTypeCle = pBuffer->xLitVJD<i16>();
    eType = pBuffer->xLitVJD<u16>();
    n5 = pBuffer->xLitVJD<i16>();
    n6 = pBuffer->xLitVJD<i16>();
    nTaille = pBuffer->xLitVJD<i16>();
    byEntiers = pBuffer->xLitVJD<u8>();
    byDecimales = pBuffer->xLitVJD<u8>();
    bComposite = pBuffer->xLitVJD<u8>();
    if (bComposite != 0) stComposante.Read(pBuffer);
  }
  clSection.Fin();
}

void stVJDInfoRubriqueVue::Write(CVJBuffer* pBuffer) const {
  const unsigned nDebut = CVJBufferMark::s_dwWriteBeginMark(pBuffer);
  *pBuffer << u8{2};
  VJDVue_EcritChaine(pBuffer, sNom.pszGet());
  *pBuffer << n2 << eTypeCle << static_cast<u16>(eType) << n5 << n6 << nTaille << byEntiers << byDecimales << bComposite;
  if (bComposite != 0) stComposante.Write(pBuffer);
  CVJBufferMark::s_WriteEndMark(pBuffer, nDebut);
}

// ---- Views.

void stVJDInfoVue::Reset() {
  hJeton = 0;
  qwFeatures = 0;
  sNom.Vide();
  dwFlags = 0;
  szGUID[0] = szGUID2[0] = 0;
  sSQL.Vide();
  tabRubriques.clear();
  nGeneration = 1;
  hConnexion = 0;
  dw12 = 0;
}

void stVJDInfoVue::Read(CVJBufferMutex* pBuffer, u16 /*wVersion*/) {
  CVJDSection clSection(pBuffer);
  const u8 byVersion = pBuffer->xLitVJD<u8>();
  hJeton = pBuffer->xLitVJD<i64>();
  qwFeatures = pBuffer->xLitVJD<u64>();
  pBuffer->xLitChaine(&sNom, kVJDVue_VERSION_UTF8);
  dwFlags = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(szGUID, kTAILLE_GUID, kVJDVue_VERSION_UTF8);
  pBuffer->xLitChaine(szGUID2, kTAILLE_GUID, kVJDVue_VERSION_UTF8);
  pBuffer->xLitChaine(&sSQL, kVJDVue_VERSION_UTF8);
  nGeneration = pBuffer->xLitVJD<u32>();
  {
    CVJDSection clMembres(pBuffer);
    const u32 n = pBuffer->xLitVJD<u32>();
    tabRubriques.clear();
    // A member takes at least its section length and version byte.
    VJDVue_VerifieNombre(pBuffer, n, 5);
    tabRubriques.resize(n);
    for (stVJDInfoRubriqueVue& st : tabRubriques) st.Read(pBuffer);
    clMembres.Fin();
  }
  hConnexion = byVersion >= 2 ? pBuffer->xLitVJD<i64>() : 0;
  dw12 = byVersion >= 3 ? pBuffer->xLitVJD<u32>() : 0;
  clSection.Fin();
}

void stVJDInfoVue::Write(CVJBuffer* pBuffer) const {
  const unsigned nDebut = CVJBufferMark::s_dwWriteBeginMark(pBuffer);
  *pBuffer << u8{3} << hJeton << qwFeatures;
  VJDVue_EcritChaine(pBuffer, sNom.pszGet());
  *pBuffer << dwFlags;
  VJDVue_EcritChaine(pBuffer, szGUID);
  VJDVue_EcritChaine(pBuffer, szGUID2);
  VJDVue_EcritChaine(pBuffer, sSQL.pszGet());
  *pBuffer << nGeneration;
  const unsigned nMembres = CVJBufferMark::s_dwWriteBeginMark(pBuffer);
  *pBuffer << static_cast<u32>(tabRubriques.size());
  for (const stVJDInfoRubriqueVue& st : tabRubriques) st.Write(pBuffer);
  CVJBufferMark::s_WriteEndMark(pBuffer, nMembres);
  *pBuffer << hConnexion << dw12;
  CVJBufferMark::s_WriteEndMark(pBuffer, nDebut);
}

bool CVJDInfoVue::bGetInfoRubrique(long i, CVJDInfoRubriqueVue* pcl) {
  if (pcl != nullptr) pcl->SetRempli(false);
  if (i < 0 || static_cast<u64>(i) >= m_st.tabRubriques.size()) return false;
  if (pcl != nullptr) {
    pcl->stGet().Init(m_st.tabRubriques[static_cast<std::size_t>(i)]);
    pcl->SetRempli(true);
  }
  return true;
}

bool CVJDInfoVue::bGetInfoRubrique(const wchar_t* pszNom, CVJDInfoRubriqueVue* pcl) {
  if (pcl != nullptr) pcl->SetRempli(false);
  if (m_clNoms.nGetCount() == 0) {
    for (std::size_t i = 0; i < m_st.tabRubriques.size(); ++i)
      m_clNoms.xAddElement(m_st.tabRubriques[i].sNom.pszGet(), static_cast<long>(i));
  }
  long i = -1;
  if (!m_clNoms.bGetElement(pszNom != nullptr ? pszNom : L"", &i, nullptr)) return false;
  return pcl == nullptr || bGetInfoRubrique(i, pcl);
}

// ---- Options.

void stVJDInfoOptionEnumCombi::Reset() {
  sNom.Vide();
  qwIdent = 0;
  sTexte.Vide();
  clValeur = CAny();
}

void stVJDInfoOptionEnumCombi::Init(const stVJDInfoOptionEnumCombi& st) {
  if (&st == this) return;
  sNom = st.sNom;
  qwIdent = st.qwIdent;
  sTexte = st.sTexte;
  clValeur = st.clValeur;
}

void stVJDInfoOptionEnumCombi::Read(CVJBufferMutex* pBuffer) {
  CVJDSection clSection(pBuffer);
  pBuffer->xLitVJD<u8>();
  pBuffer->xLitChaine(&sNom, kVJDVue_VERSION_UTF8);
  qwIdent = pBuffer->xLitVJD<u64>();
  pBuffer->xLitChaine(&sTexte, kVJDVue_VERSION_UTF8);
  // The value's reader knows only the whole buffer: a value that is damaged
  // or runs past the section is the section's short read.
  if (!clValeur.Deserialise(*pBuffer)) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
  pBuffer->xVerifieLimite();
  clSection.Fin();
}

void stVJDInfoOptionEnumCombi::Write(CVJBuffer* pBuffer) const {
  const unsigned nDebut = CVJBufferMark::s_dwWriteBeginMark(pBuffer);
  *pBuffer << u8{1};
  VJDVue_EcritChaine(pBuffer, sNom.pszGet());
  *pBuffer << qwIdent;
  VJDVue_EcritChaine(pBuffer, sTexte.pszGet());
  clValeur.Serialise(*pBuffer);
  CVJBufferMark::s_WriteEndMark(pBuffer, nDebut);
}

// ---- Enumerations and combinations.

void stVJDInfoEnumCombi::Reset() {
  hJeton = 0;
  dw3 = 0;
  sNom.Vide();
  szGUID[0] = 0;
  tabOptions.clear();
  dw6 = 1;
}

void stVJDInfoEnumCombi::Read(CVJBufferMutex* pBuffer, u16 /*wVersion*/) {
  CVJDSection clSection(pBuffer);
  pBuffer->xLitVJD<u8>();
  hJeton = pBuffer->xLitVJD<i64>();
  dw3 = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(&sNom, kVJDVue_VERSION_UTF8);
  pBuffer->xLitChaine(szGUID, stVJDInfoVue::kTAILLE_GUID, kVJDVue_VERSION_UTF8);
  dw6 = pBuffer->xLitVJD<u32>();
  {
    CVJDSection clOptions(pBuffer);
    const u32 n = pBuffer->xLitVJD<u32>();
    tabOptions.clear();
    VJDVue_VerifieNombre(pBuffer, n, 5);
    tabOptions.resize(n);
    for (stVJDInfoOptionEnumCombi& st : tabOptions) st.Read(pBuffer);
    clOptions.Fin();
  }
  clSection.Fin();
}

void stVJDInfoEnumCombi::Write(CVJBuffer* pBuffer) const {
  const unsigned nDebut = CVJBufferMark::s_dwWriteBeginMark(pBuffer);
  *pBuffer << u8{1} << hJeton << dw3;
  VJDVue_EcritChaine(pBuffer, sNom.pszGet());
  VJDVue_EcritChaine(pBuffer, szGUID);
  *pBuffer << dw6;
  const unsigned nOptions = CVJBufferMark::s_dwWriteBeginMark(pBuffer);
  *pBuffer << static_cast<u32>(tabOptions.size());
  for (const stVJDInfoOptionEnumCombi& st : tabOptions) st.Write(pBuffer);
  CVJBufferMark::s_WriteEndMark(pBuffer, nOptions);
  CVJBufferMark::s_WriteEndMark(pBuffer, nDebut);
}

void CVJDInfoEnumCombi::__InitHashOption() {
  if (m_clIdents.nGetCount() != 0) return;
  m_clNoms.__Init(7, true);
  for (std::size_t i = 0; i < m_st.tabOptions.size(); ++i) {
    m_clIdents.xAddElement(m_st.tabOptions[i].qwIdent, static_cast<long>(i));
    m_clNoms.xAddElement(m_st.tabOptions[i].sNom.pszGet(), static_cast<long>(i));
  }
}

bool CVJDInfoEnumCombi::__bCopie(bool bTrouve, long i, CVJDInfoOptionEnumCombi* pcl) {
  if (!bTrouve) return false;
  return pcl == nullptr || bGetInfoOption(static_cast<int>(i), pcl);
}

bool CVJDInfoEnumCombi::bGetInfoOption(int i, CVJDInfoOptionEnumCombi* pcl) {
  if (pcl != nullptr) pcl->SetRempli(false);
  if (i < 0 || static_cast<u64>(i) >= m_st.tabOptions.size()) return false;
  if (pcl != nullptr) {
    pcl->stGet().Init(m_st.tabOptions[static_cast<std::size_t>(i)]);
    pcl->SetRempli(true);
  }
  return true;
}

bool CVJDInfoEnumCombi::bGetInfoOption(const wchar_t* pszNom, CVJDInfoOptionEnumCombi* pcl) {
  if (pcl != nullptr) pcl->SetRempli(false);
  __InitHashOption();
  long i = -1;
  const bool bTrouve = m_clNoms.bGetElement(pszNom != nullptr ? pszNom : L"", &i, nullptr);
  return __bCopie(bTrouve, i, pcl);
}

bool CVJDInfoEnumCombi::bGetInfoOptionParIdentifiant(u64 qw, CVJDInfoOptionEnumCombi* pcl) {
  if (pcl != nullptr) pcl->SetRempli(false);
  __InitHashOption();
  long i = -1;
  const bool bTrouve = m_clIdents.bGetElement(qw, &i, nullptr);
  return __bCopie(bTrouve, i, pcl);
}

}  // namespace vj
