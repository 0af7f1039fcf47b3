// The small lists of a statement's results and sources:
// - CTableauView: the names of the views through which a FROM entry's
//   table is reached, handed to the binder and to the table manager so that
//   columns and data accesses are looked up through them. Its layout crosses
//   to the engine: one shared byte buffer (CKLBIN) whose used bytes are the
//   names' pointers (wchar_t const*, 8 bytes each, in the order added):
//     offset 8*i: the name of view i       count = used bytes / 8
//   The names are the engine manager's cached strings: the list holds one
//   use of each entry, and every list sharing the buffer holds its own.
// - CTableauResultat: texts, each a copy the list owns.
// - CInto: the INTO list of a SELECT. The grammar accepts the clause but no
//   target is kept: the list stays empty.
#pragma once

#include <vector>

#include "util/strings/CKLBIN.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

class CTableauView {
 public:
  CTableauView() = default;
  CTableauView(const CTableauView& other) { *this = other; }
  // Shares the other buffer and takes one use of each of its names.
  CTableauView& operator=(const CTableauView& other);
  // Gives back the use of each name, then the buffer.
  ~CTableauView();

  // Appends the name (a cached string, null ignored) and takes one use of it.
  // Throws std::bad_alloc when the buffer cannot grow.
  void AddView(const wchar_t* pszVue);
  int GetNbView() const { return m_clNoms.nGetTaille() / static_cast<int>(sizeof(const wchar_t*)); }
  // REQUIRES: 0 <= n < GetNbView().
  const wchar_t* GetViewName(int n) const;

 private:
  void __LibereNoms();
  CKLBIN m_clNoms;
};
static_assert(sizeof(CTableauView) == sizeof(void*), "one shared buffer");

class CTableauResultat {
 public:
  CTableauResultat() = default;
  CTableauResultat(const CTableauResultat&) = delete;
  CTableauResultat& operator=(const CTableauResultat&) = delete;
  ~CTableauResultat();

  // Appends a copy of the text (null: the empty text).
  void AjouteChaine(const wchar_t* psz);
  int nGetNbChaine() const { return static_cast<int>(m_tabTextes.size()); }
  // Null outside the list.
  const wchar_t* pszGetChaine(int n) const {
    return n >= 0 && n < nGetNbChaine() ? m_tabTextes[static_cast<std::size_t>(n)] : nullptr;
  }

 private:
  std::vector<wchar_t*> m_tabTextes;
};

class CInto : public CZList {
 public:
  CInto() = default;
  ~CInto() override = default;

  // No target is kept.
  void AjouteInto() {}
  // Records the source in the map of copies; nothing else to copy.
  void vxCopyContext(CContext* pclContexte, CInto* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                     unsigned nFlags);
  // A new empty list filled by vxCopyContext; null when that throws.
  CInto* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                          unsigned nFlags);
  static void s_OublieCopie(CInto* pclSource, CInto* pclCopie, CHashTableBounce* pclCopies);
};

}  // namespace vj
