// The views that the history search of a journaled record reads, as the
// engine context gives them: a save table (or one of its backups) described
// for the time of one search step under a temporary logical name, and over
// it a view of some items, sorted and filtered, read from its newest row
// backwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vj {

// One view, positioned on one row at a time.
class IHistoryView {
 public:
  // What a row holds for an item.
  enum eVALEUR { VALEUR = 0, NULLE = 1, ABSENTE = 2 };

  virtual ~IHistoryView() = default;
  // To the view's last row, to the row before the current one: false when
  // that leaves the view. Both raise the context's error when reading fails.
  virtual bool vxbLast() = 0;      // 0
  virtual bool vxbPrevious() = 0;  // 1
  // The current row's value of an item: its text, or the bytes of a binary
  // item (*pbBinaire set); ABSENTE when the view has no such item.
  virtual eVALEUR veGetValue(const wchar_t* pszItem, std::wstring* psTexte, std::vector<std::uint8_t>* ptabOctets,
                             bool* pbBinaire) = 0;  // 2
};

// A file described for one step; the description is cancelled when the
// object goes (the view made on it stays usable).
class IHistoryDescription {
 public:
  virtual ~IHistoryDescription() = default;
  virtual bool vbHasItem(const wchar_t* pszItem) = 0;  // 0
  // A view named pszNom on the items (comma-separated, no blanks), sorted on
  // pszTri, filtered by the condition; raises the context's error on failure.
  virtual std::unique_ptr<IHistoryView> vxpiCreateView(const wchar_t* pszNom, const wchar_t* pszItems,
                                                       const wchar_t* pszTri,
                                                       const wchar_t* pszCondition) = 0;  // 1
};

class IHistoryViews {
 public:
  virtual ~IHistoryViews() = default;
  // The file at the path described under the logical name with the
  // password; raises the context's error when it cannot be.
  virtual std::unique_ptr<IHistoryDescription> vxpiDescribe(const wchar_t* pszFichier, const wchar_t* pszNomLogique,
                                                            const wchar_t* pszMotDePasse) = 0;  // 0
};

}  // namespace vj
