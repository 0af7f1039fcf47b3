// IQBFTDescription: the face of one full-text index description of a table
// description that other libraries read: its name, its items and its
// filter records. The interface's pointer holds an external reference on
// the table description that owns the index, given back by
// vExternalRelease. Reserved slots keep the family's layout.
#pragma once

#include "util/strings/CKLBIN.h"

namespace vj {

class IQBItemDescription;

// The kinds of filter records.
enum eFTFILTER : unsigned int {
  FTFILTER_CASE_INSENSITIVE = 0,
  FTFILTER_ACCENT_INSENSITIVE = 1,
  FTFILTER_MINIMAL_LENGTH = 2,
  FTFILTER_RTF = 3,
  FTFILTER_HTML = 4,
  FTFILTER_STOP_WORDS = 5,
  FTFILTER_SYNONYMS = 6,
  FTFILTER_STEMMING = 7,
  FTFILTER_TOKENIZER_VERSION = 8,
};

class IQBFTDescription {
 public:
  virtual int nGetVersion() const = 0;
  virtual int nGetCompatSince() const = 0;
  // The component number of the library that made the description.
  virtual int nGetDllNum() const = 0;
  virtual void FTDescription_EmptySlot_1() {}
  virtual void FTDescription_EmptySlot_2() {}
  virtual void FTDescription_EmptySlot_3() {}
  // Gives back the reference the pointer holds; the count left.
  virtual unsigned int vExternalRelease() = 0;
  virtual const wchar_t* vpszGetName() const = 0;
  virtual int vnGetNbItem() const = 0;
  // Item i of the index (null out of range), with one external reference
  // the caller gives back.
  virtual IQBItemDescription* vpiGetItem(int nIndice) = 0;
  virtual int vnGetNbFilter() const = 0;
  // The filter record at the cursor (0 for the first), the cursor moved
  // past it: its kind, its option, no text (always null) and a shared copy
  // of its binary parameter; false after the last.
  virtual bool vbParseFilter(unsigned int* pnCurseur, eFTFILTER* peGenre, unsigned int* pnOption,
                             const wchar_t** ppszTexte, CKLBIN& clBinaire) = 0;

 protected:
  ~IQBFTDescription() = default;
};

}  // namespace vj
