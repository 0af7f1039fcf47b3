/*
 * Loads and saves a full-text index in two passes. Read and Write handle the main part, which
 * fixes how many filters there are. ReadAfter and WriteAfter handle the filters' binary parameters
 * and walk tabFiltres without storing a count, so Read must come before ReadAfter on the same
 * object. Section lengths and element counts are checked against the bytes left before they are
 * used. Init copies a whole index into another record, or into the look-up class at the end.
 */
#include "db/analysis/stVJDIndexFullText.h"

#include <cwchar>
#include <iterator>

namespace vj {

u64 VJD_xOuvreSection(CVJBufferMutex* pBuffer) {
  const u32 n = pBuffer->xLitVJD<u32>();
  // Asking for one byte more than is left ends in the buffer's own short-read handling. With 10
  // bytes left, a length of 10 passes and 11 does not.
  if (n > pBuffer->dwGetReste()) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
  return pBuffer->dwGetOffset() + n;
}

unsigned VJD_DebutSection(CVJBuffer* pBuffer) { return pBuffer->nReserveTaillePartie(); }
void VJD_FinSection(CVJBuffer* pBuffer, unsigned nOffset) { pBuffer->SetTaillePartie(nOffset); }

// A u32 count of elements of n bytes each that the content must still hold.
static u32 VJDFullText_xCompte(CVJBufferMutex* pBuffer, u64 nTaille) {
  const u32 n = pBuffer->xLitVJD<u32>();
  // With 7 bytes left and elements of 2 bytes, at most 7 / 2 = 3 elements pass, so the allocation
  // the caller makes next is bounded by the content.
  if (n > pBuffer->dwGetReste() / nTaille) pBuffer->xLitVJD(nullptr, pBuffer->dwGetReste() + 1);
  return n;
}

void stVJDFiltreFullText::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  pBuffer->xLitVJD<u8>();
  eType = pBuffer->xLitVJD<u32>();
  dwInfo = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(&sInfo, wVersion);
  // The parameters arrive later, through ReadAfter; clearing keeps those of an earlier record from
  // surviving.
  tabParametres.clear();
}

void stVJDFiltreFullText::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{1} << eType << dwInfo;
  pBuffer->SaveString(sInfo.pszGet(), eMode, 1252);
}

void stVJDFiltreFullText::ReadAfter(CVJBufferMutex* pBuffer) {
  const u64 oFin = VJD_xOuvreSection(pBuffer);
  pBuffer->xLitVJD<u8>();
  const u32 n = VJDFullText_xCompte(pBuffer, 1);
  tabParametres.resize(n);
  if (n != 0) pBuffer->xLitVJD(tabParametres.data(), n);
  pBuffer->xSeekVJD(static_cast<i64>(oFin));
}

void stVJDFiltreFullText::WriteAfter(CVJBuffer* pBuffer) const {
  const unsigned o = VJD_DebutSection(pBuffer);
  *pBuffer << u8{1} << static_cast<u32>(tabParametres.size());
  if (!tabParametres.empty()) pBuffer->Set(tabParametres.data(), static_cast<unsigned long>(tabParametres.size()));
  VJD_FinSection(pBuffer, o);
}

void stVJDFiltreFullText::Init(const stVJDFiltreFullText& st) {
  eType = st.eType;
  dwInfo = st.dwInfo;
  sInfo = st.sInfo;
  tabParametres = st.tabParametres;
}

void stVJDIndexFullText::_AlloueFiltres(int n) {
  const std::size_t nVoulu = n > 0 ? static_cast<std::size_t>(n) : 0;
  // Shrinking destroys filters from the end. Growth goes through make_unique because resize would
  // append null pointers, which Read and Write dereference.
  if (tabFiltres.size() > nVoulu) tabFiltres.resize(nVoulu);
  while (tabFiltres.size() < nVoulu) tabFiltres.push_back(std::make_unique<stVJDFiltreFullText>());
}

void stVJDIndexFullText::Init(const stVJDIndexFullText& st) {
  if (&st == this) return;
  dwVersion = st.dwVersion;
  std::wmemcpy(szNom, st.szNom, std::size(szNom));
  szNom[std::size(szNom) - 1] = 0;
  tabRubriques = st.tabRubriques;
  _AlloueFiltres(static_cast<int>(st.tabFiltres.size()));
  for (std::size_t i = 0; i < st.tabFiltres.size(); ++i)
    if (st.tabFiltres[i] != nullptr) tabFiltres[i]->Init(*st.tabFiltres[i]);
  dwIdentifiant = st.dwIdentifiant;
}

void stVJDIndexFullText::Read(CVJBufferMutex* pBuffer, u16 wVersion) {
  const u8 byVersion = pBuffer->xLitVJD<u8>();
  dwVersion = pBuffer->xLitVJD<u32>();
  pBuffer->xLitChaine(szNom, 256, wVersion);
  const u32 nRub = VJDFullText_xCompte(pBuffer, 2);
  tabRubriques.assign(nRub, 0);
  for (u32 i = 0; i < nRub; ++i) tabRubriques[i] = pBuffer->xLitVJD<i16>();
  // A filter's main part takes at least 10 bytes.
  const u32 nFiltres = VJDFullText_xCompte(pBuffer, 10);
  _AlloueFiltres(static_cast<int>(nFiltres));
  for (auto& p : tabFiltres) p->Read(pBuffer, wVersion);
  // For a version 1 record nothing is consumed here: the identifier becomes 0.
  dwIdentifiant = byVersion >= 2 ? pBuffer->xLitVJD<u32>() : 0;
}

void stVJDIndexFullText::Write(CVJBuffer* pBuffer, CVJBuffer::EModeTString eMode) const {
  *pBuffer << u8{2} << dwVersion;
  pBuffer->SaveString(szNom, eMode, 1252);
  *pBuffer << static_cast<u32>(tabRubriques.size());
  for (i16 n : tabRubriques) *pBuffer << n;
  *pBuffer << static_cast<u32>(tabFiltres.size());
  for (const auto& p : tabFiltres) p->Write(pBuffer, eMode);
  *pBuffer << dwIdentifiant;
}

void stVJDIndexFullText::ReadAfter(CVJBufferMutex* pBuffer) {
  const u64 oFin = VJD_xOuvreSection(pBuffer);
  pBuffer->xLitVJD<u8>();
  for (auto& p : tabFiltres) p->ReadAfter(pBuffer);
  // Seeking to the recorded end skips whatever a longer section holds after the filters.
  pBuffer->xSeekVJD(static_cast<i64>(oFin));
}

void stVJDIndexFullText::WriteAfter(CVJBuffer* pBuffer) const {
  const unsigned o = VJD_DebutSection(pBuffer);
  *pBuffer << u8{1};
  for (const auto& p : tabFiltres) p->WriteAfter(pBuffer);
  VJD_FinSection(pBuffer, o);
}

void CVJDInfoIndexFullText::Init(const stVJDIndexFullText& st) {
  m_sNom = st.szNom;
  m_dwIdentifiant = st.dwIdentifiant;
  m_dwVersion = st.dwVersion;
  m_tabRubriques = st.tabRubriques;
  m_tabFiltres.clear();
  for (const auto& p : st.tabFiltres)
    if (p != nullptr) m_tabFiltres.push_back(*p);
}

}  // namespace vj
