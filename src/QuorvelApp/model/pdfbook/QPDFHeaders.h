#pragma once

// qpdf as the program includes it, the same way in every source that uses it.
//
// Its smart pointers are the standard ones. Its JSON header stays out: class JSON nests a class holding a
// std::vector<JSON> whose defaulted virtual destructor clang (C++20 and later) defines while JSON is still
// incomplete, which fails to compile. The program never uses qpdf's JSON; the object handle's header only
// names it in declarations, for which a declaration is enough.

#define POINTERHOLDER_TRANSITION 4
#ifndef JSON_HH
#define JSON_HH
class JSON;
#endif

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFOutlineObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
