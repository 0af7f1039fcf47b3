#include "vm/Source/CINiveauPileBase.h"

#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

constexpr u32 kCODE_PAGE_ANSI = 1252;

}  // namespace

void CINiveauPileBase::_PurgeNiveau() { m_pclNiveau->PurgeEtVide(m_pclVM); }

void CINiveauPileBase::EmpileEntier(int n) {
  _PurgeNiveau();
  m_pclNiveau->SetTypeSimple(8, false);
  m_pclNiveau->Ecrit<i32>(n);
}

void CINiveauPileBase::EmpileBooleen(signed char b) {
  _PurgeNiveau();
  m_pclNiveau->SetTypeSimple(1, false);
  m_pclNiveau->Ecrit<u8>(static_cast<u8>(b));
}

void CINiveauPileBase::EmpileObjetComposante(IObjetComposante* piObjet) {
  _PurgeNiveau();
  m_pclNiveau->EmpileObjetComposante(piObjet);
}

int CINiveauPileBase::vnGetEntier() { return m_pclNiveau->Lit<i32>(0); }

void CINiveauPileBase::Recupere(void** ppValeur, unsigned short* pwType) {
  if (ppValeur != nullptr) *ppValeur = nullptr;
  if (pwType != nullptr) *pwType = 0;
}

bool CINiveauPileBase::vbSetAny(const CAny& clValeur) {
  CSLevel* pcl = m_pclNiveau;
  pcl->PurgeEtVide(m_pclVM);
  if (!pcl->bConvertTypeANY(&clValeur, m_pclErreur)) return false;
  if (m_bConversionAnsi && pcl->wGetTypeMasque() == 16) {
    STOCAW st;
    st.nCodePage = kCODE_PAGE_ANSI;
    pcl->ConversionAnsi(&st);
  }
  return true;
}

bool CINiveauPileBase::vbGetAny(CAny& clValeur) {
  return m_pclNiveau->bGetValeurAny(clValeur, 0, m_pclVM, m_pclErreur);
}

}  // namespace vj
