#include "vm/Source/CINiveauPileBase.h"

#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

constexpr u32 kCODE_PAGE_ANSI = 1252;

}  // namespace

bool CINiveauPileBase::vbSetAny(const CAny& clValeur) {
  CSLevel* pcl = pclGetNiveau();
  pcl->PurgeEtVide(pclGetVM());
  if (!pcl->bConvertTypeANY(&clValeur, m_pclErreur)) return false;
  if (m_bConversionAnsi && pcl->wGetTypeMasque() == 16) {
    STOCAW st;
    st.nCodePage = kCODE_PAGE_ANSI;
    pcl->ConversionAnsi(&st);
  }
  return true;
}

bool CINiveauPileBase::vbGetAny(CAny& clValeur) {
  return pclGetNiveau()->bGetValeurAny(clValeur, 0, pclGetVM(), m_pclErreur);
}

}  // namespace vj
