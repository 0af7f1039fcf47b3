#include "vm/library/CTableauDescComposant.h"

#include <cstring>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/SansException.h"
#include "util/strings/StringCompare.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

CTableauDescComposant& CTableauDescComposant::operator=(const CTableauDescComposant& cl) {
  if (&cl == this) return *this;
  const std::size_t n = cl.m_tab.size();
  for (std::size_t i = 0; i < n; ++i) Ajoute(*cl.m_tab[i]);
  return *this;
}

CDescComposant* CTableauDescComposant::Ajoute(const CDescComposant& st) {
  m_tab.push_back(std::make_unique<CDescComposant>(st));
  return m_tab.back().get();
}

CDescComposant* CTableauDescComposant::pstGetDescComposant(const wchar_t* pszNom) const {
  for (const auto& p : m_tab) {
    if (STR_nCompareW(p->m_sNom.pszGet(), pszNom != nullptr ? pszNom : L"", 3) == 0) return p.get();
  }
  return nullptr;
}

const CDescComposant* CTableauDescComposant::pstGetDescComposant(const wchar_t* pszNom, const CVJGUID& clGUID) const {
  for (const auto& p : m_tab) {
    const CDescComposant& st = *p;
    if (STR_nCompareW(st.m_sNom.pszGet(), pszNom != nullptr ? pszNom : L"", 3) == 0 &&
        std::memcmp(&st.m_clGUID.m_stGUID, &clGUID.m_stGUID, sizeof(clGUID.m_stGUID)) == 0) {
      return &st;
    }
  }
  return nullptr;
}

bool CTableauDescComposant::bInitialise(CVJBuffer& clBloc, const CTableauDescComposant* pclPrecedent,
                                        CXError* pclErreur) {
  _CXErrorModule0 clLocal;
  return bSansException(pclErreur != nullptr ? pclErreur : &clLocal, [&] {
    if (clBloc.bIsCoded()) clBloc.__UncodeBuffer();
    if (clBloc.dwGetSize() == 0) return;
    // The block is the library reader's own, which the contexts of several
    // threads read at once (one physical file shared by the loader): it is
    // read through a cursor of this reading's, over a copy of its bytes,
    // never by moving the block's own cursor.
    CVJBuffer clLecture;
    clLecture.SetAll(clBloc.pGetBuffer(), static_cast<unsigned long>(clBloc.dwGetSize()));
    clLecture.SetModeDeserialTString(clBloc.eGetModeDeserialTString());
    u32 nVersion = 0;
    u32 nNb = 0;
    clLecture >> nVersion >> nNb;
    // Each record holds at least its length field.
    if (static_cast<u64>(nNb) * 4 > clLecture.dwGetReste()) clLecture.xpbyLit(clLecture.dwGetReste() + 1);
    m_tab.reserve(m_tab.size() + nNb);
    for (u32 i = 0; i < nNb; ++i) {
      const u64 oDebut = clLecture.dwGetOffset();
      u32 nLongueur = 0;
      clLecture >> nLongueur;
      if (nLongueur < 4 || nLongueur - 4 > clLecture.dwGetReste()) clLecture.xpbyLit(clLecture.dwGetReste() + 1);
      // The record's fields are read from its own bytes only: a record
      // shorter than its fields fails here instead of eating the next one.
      CVJBuffer clRecord;
      clRecord.SetAll(clLecture.pGetBuffer() + oDebut + 4, nLongueur - 4);
      clRecord.SetModeDeserialTString(clLecture.eGetModeDeserialTString());
      CDescComposant st;
      clRecord >> st.m_sNom >> st.m_sChemin >> st.m_sVersion >> st.m_nValeur;
      if (nVersion >= 2) {
        u32 nReserve1 = 0;
        u32 nReserve2 = 0;
        clRecord >> st.m_nFlags >> nReserve1 >> nReserve2;
      }
      if (nVersion >= 3) {
        CTString sGUID;
        if (!clRecord.bReadString(sGUID, CVJBuffer::MTS_LECTURE, 1252)) clRecord.xpbyLit(clRecord.dwGetReste() + 1);
        st.m_clGUID.ChaineVersGUID(sGUID.pszGet());
      }
      if (pclPrecedent != nullptr) {
        const CDescComposant* p = pclPrecedent->pstGetDescComposant(st.m_sNom.pszGet(), st.m_clGUID);
        if (p != nullptr && (p->m_nFlags & CDescComposant::kFLAG_INTEGRE) == 0) st.m_sChemin = p->m_sChemin;
      }
      Ajoute(st);
      clLecture.Seek(static_cast<long>(oDebut + nLongueur), CVJBuffer::BUFFER_SEEK_DEBUT);
    }
  });
}

}  // namespace vj
