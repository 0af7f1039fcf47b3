/*
 * Carries a call's return values from the machine to the host's array of records, through a
 * structure and a context that point at each other. InitValeurRetour and CompleteValeurRetour take
 * their bound from nGetCapacite, so both stop at the same record. The table of identifiers is
 * deleted only while m_bProprietaireTable is set, which Associe alone does.
 */
#include "vm/context/CContexteExterne.h"

#include <algorithm>
#include <cstring>

namespace vj {

// The ownership flag is not copied and stays false, so the shared table is usable only while the
// source keeps it.
CContexteExterne::CContexteExterne(const CContexteExterne* pclSource)
    : m_pstExtern(pclSource->m_pstExtern),
      m_nMot1(pclSource->m_nMot1),
      m_nMot2(pclSource->m_nMot2),
      m_ptabIdentifiant(pclSource->m_ptabIdentifiant),
      m_nValeur(pclSource->m_nValeur) {}

CContexteExterne::~CContexteExterne() {
  if (m_bProprietaireTable) delete m_ptabIdentifiant;
}

void CContexteExterne::Associe(_STVJExtern* pst) {
  m_pstExtern = pst;
  if (pst != nullptr) pst->pContexte = this;
  m_nMot1 = 0;
  m_nMot2 = 0;
  if (m_bProprietaireTable) delete m_ptabIdentifiant;
  m_ptabIdentifiant = new std::vector<std::int32_t>();
  m_bProprietaireTable = true;
}

void CContexteExterne::Termine() {
  if (m_pstExtern != nullptr) m_pstExtern->pContexte = nullptr;
  if (m_bProprietaireTable) delete m_ptabIdentifiant;
  m_ptabIdentifiant = nullptr;
  m_bProprietaireTable = false;
}

std::uint32_t CContexteExterne::nGetCapacite() const {
  if (m_pstExtern == nullptr) return 0;
  return m_pstExtern->nVersion >= _STVJExtern::kVERSION_CAPACITE ? m_pstExtern->nCapacite : 1;
}

void CContexteExterne::InitValeurRetour() {
  m_clValeurRetour.RAZ();
  if (m_pstExtern == nullptr) return;
  m_pstExtern->nNbValeur = 0;
  if (m_pstExtern->ptabValeur == nullptr) return;
  const std::uint32_t n = nGetCapacite();
  for (std::uint32_t i = 0; i < n; ++i) CValeurExterne::s_Efface(&m_pstExtern->ptabValeur[i]);
}

void CContexteExterne::CompleteValeurRetour() {
  if (m_pstExtern == nullptr) return;
  // Without an array the capacity is 0, so n is 0 and tab is never read.
  const std::uint32_t nCapacite = m_pstExtern->ptabValeur != nullptr ? nGetCapacite() : 0;
  // The first value plus its followers: with two followers and a capacity of 2, n is min(2, 3) = 2
  // and the third value is dropped.
  const std::uint32_t nValeurs = 1 + static_cast<std::uint32_t>(m_clValeurRetour.nGetNbSuivant());
  const std::uint32_t n = std::min(nCapacite, nValeurs);
  m_pstExtern->nNbValeur = n;
  STValeurExterne* tab = m_pstExtern->ptabValeur;
  if (n > 0) {
    // The host's own 20 bytes of each record are kept.
    std::memcpy(&tab[0], &m_clValeurRetour.stGet(), STValeurExterne::kTAILLE_EFFACEE);
  }
  for (std::uint32_t i = 1; i < n; ++i) {
    std::memcpy(&tab[i], &m_clValeurRetour.clGetSuivant(static_cast<int>(i - 1)).stGet(),
                STValeurExterne::kTAILLE_EFFACEE);
  }
  for (std::uint32_t i = n; i < nCapacite; ++i) CValeurExterne::s_Efface(&tab[i]);
}

}  // namespace vj
