// IRemplitCollectionChaine: a collection that a function fills with texts
// one by one, whatever collection the caller keeps behind it.
#pragma once

namespace vj {

class IRemplitCollectionChaine {
 public:
  // Adds a copy of the zero-terminated text; nFlags bit 0 refuses a text
  // equal to one already there (the collection's own equality). True when
  // the text was added.
  virtual bool vbAjoute(const wchar_t* text, unsigned int nFlags) = 0;

 protected:
  ~IRemplitCollectionChaine() = default;
};

}  // namespace vj
