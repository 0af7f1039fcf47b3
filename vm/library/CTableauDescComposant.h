// CTableauDescComposant: the components (other compiled libraries) that a
// library's project uses, read from the used-component description block of
// its version block.
//
// Block, little-endian (empty: no component):
//   u32 table version V, u32 count N, then N records:
//   u32 record length, counted from the first byte of this field
//   string name, string library path, string version text, u32 value
//   V >= 2: u32 flags (bit 0: integrated in the project's library), two u32 reserved
//   V >= 3: string (mode 0) GUID as 32 hexadecimal digits
// A record's bytes beyond the fields read are skipped; a record shorter than
// its fields is damaged: its reads are bounded by its length, so that the
// next records are never misread.
#pragma once

#include <memory>
#include <vector>

#include "util/platform/CVJGUID.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/context/CIdentifiantEnsemble.h"

namespace vj {

class CVJBuffer;
class CXError;

// One component a project uses: its name (compared ignoring case and
// accents), identity, library file (replaced by the file actually loaded),
// the directory where it was located, how it loads, the version the
// project was built with.
class CDescComposant {
 public:
  CTString m_sNom;
  CVJGUID m_clGUID;
  CTString m_sChemin;
  CTString m_sRepertoire;  // where the component was located; not stored in the block
  u32 m_nValeur = 0;       // load mode: 0 at start, other values on first use
  CTString m_sVersion;
  u8 m_bLocalise = 0;      // the path was rebuilt from a directory
  u32 m_nFlags = 0;        // bit 0: integrated

  static constexpr u32 kFLAG_INTEGRE = 1;
};

class CTableauDescComposant {
 public:
  CTableauDescComposant() = default;
  CTableauDescComposant(const CTableauDescComposant&) = delete;
  // Appends a copy of every description of the other table.
  CTableauDescComposant& operator=(const CTableauDescComposant& cl);

  // Appends the descriptions of the block. A description found in
  // pclPrecedent (same name and GUID) and not integrated there lends it its
  // path. False, with the error filled when one is given, for a damaged
  // block: the descriptions read before the damage stay.
  bool bInitialise(CVJBuffer& clBloc, const CTableauDescComposant* pclPrecedent, CXError* pclErreur = nullptr);
  // The first description of that name (case and accents ignored) and GUID.
  const CDescComposant* pstGetDescComposant(const wchar_t* pszNom, const CVJGUID& clGUID) const;
  // The first description whose name and GUID are the identifier's.
  const CDescComposant* pstGetDescComposant(const CIdentifiantEnsemble& clId) const {
    return pstGetDescComposant(clId.pszGetNom(), clId.clGetGUID());
  }
  // The first description of that name (case and accents ignored); none.
  CDescComposant* pstGetDescComposant(const wchar_t* pszNom) const;
  // Appends a description (owned); descriptions keep their address until
  // the table is emptied.
  CDescComposant* Ajoute(const CDescComposant& st);
  void Vide() { m_tab.clear(); }

  int nGetNb() const { return static_cast<int>(m_tab.size()); }
  const CDescComposant& operator[](int i) const { return *m_tab[static_cast<std::size_t>(i)]; }
  CDescComposant& operator[](int i) { return *m_tab[static_cast<std::size_t>(i)]; }

 private:
  std::vector<std::unique_ptr<CDescComposant>> m_tab;
};

}  // namespace vj
