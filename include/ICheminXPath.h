// ICheminXPath: an XPath expression compiled by the XML document manager
// (include/IGestionnaireXML.h, slot 4), and IResultatXPath, what one
// evaluation of it selects.
//
// A compiled path keeps no evaluation state: each evaluation gives a result
// object of its own, so one path may be shared (by counted reference) and
// evaluated by several threads at once, each on its own document. A result
// holds a reference on its document while it is held.
//
// Texts of the nodes of a result follow the component's rules: a text or
// CDATA node and an attribute give their own text, an element the text of
// its first text or CDATA child (empty without one), any other node an
// empty text.
//
// Slot order is fixed (components built apart call through it); slot 0 is
// a version query.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CXError;
class INoeudXML;

class IResultatXPath {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIResultatXPath() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                      // 1
  virtual void vRelease() = 0;                                     // 2
  // 3: true when the path gave one value (a number, a text, a boolean),
  // false when it gave a list of nodes.
  virtual bool vbEstValeur() = 0;
  // 4: the value as XPath writes it as text (string()); of a node list, the
  // text of its first node in document order.
  virtual CXYString<wchar_t> sGetValeur() = 0;
  // 5 and 6: the nodes selected, in document order, and the text of one
  // (empty outside the list).
  virtual int vnGetNbNoeud() = 0;
  virtual CXYString<wchar_t> sGetTexteNoeud(int nIndice) = 0;

 protected:
  ~IResultatXPath() = default;
};

class ICheminXPath {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionICheminXPath() { return kVERSION; }  // 0
  virtual void vAddRef() = 0;                                  // 1
  virtual void vRelease() = 0;                                 // 2
  // 3: evaluates the path on the document (a document node the manager
  // gave); the result with one reference, or null with the error filled.
  virtual IResultatXPath* vpiEvalue(INoeudXML* piDocument, CXError* pclErreur) = 0;

 protected:
  ~ICheminXPath() = default;
};

}  // namespace vj
