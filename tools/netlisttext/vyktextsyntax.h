#ifndef VYK_NETLISTTEXT_TEXTSYNTAX_H
#define VYK_NETLISTTEXT_TEXTSYNTAX_H

#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykproperty.h"
#include "netlisttext/vyktexterror.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The parsed form of a netlist text, before any graph object exists. Every
// record keeps where it was written so that the graph builder can name the
// line and column of what it refuses.

// A literal: a property value, an operator argument, a macro argument.
struct Vyk_TextValue {
    enum Kind { STRING, INTEGER, UNSIGNED, REAL, BOOLEAN, WORD, TYPE, LIST };

    Kind kind = STRING;
    std::string text;                  // STRING and WORD: the text; numbers: as written
    int64_t integer = 0;               // INTEGER, UNSIGNED, BOOLEAN
    double real = 0.0;                 // REAL
    Vyk_HdlType type;                  // TYPE
    std::vector<Vyk_TextValue> items;  // LIST
    Vyk_TextLocation loc;

    // "a string", "an integer"... for messages.
    static const char* KindName(Kind kind);
};

struct Vyk_TextProperty {
    std::string name;
    Vyk_Property::PropertyType scope = Vyk_Property::FOR_VYK;
    Vyk_TextValue value;
    Vyk_TextLocation loc;
};

struct Vyk_TextSource {
    bool present = false;
    std::string file;
    int line = 0;
};

// An argument of an operator or of a macro description: named or given by
// position.
struct Vyk_TextArgument {
    std::string name;  // empty for a positional argument
    Vyk_TextValue value;
    Vyk_TextLocation loc;
};

// One item of a connection list: [PORT =] SIGNAL|open [{properties}]; an
// operator's input may be written "open : TYPE", the type of the port left
// open.
struct Vyk_TextConnection {
    std::string port;  // empty when given by position
    std::string signal;
    bool open = false;
    Vyk_HdlType openType;  // null unless stated
    std::vector<Vyk_TextProperty> properties;
    Vyk_TextLocation loc;        // of the item
    Vyk_TextLocation signalLoc;  // of the signal name
};

struct Vyk_TextPortDecl {
    std::string name;
    int dir = 0;  // Vyk_Port::DirType
    Vyk_HdlType type;
    std::string signal;  // the inner signal (a block port); the port name unless 'on' names another
    bool open = false;
    std::vector<Vyk_TextProperty> properties;
    Vyk_TextLocation loc;
    Vyk_TextLocation signalLoc;
};

struct Vyk_TextSignalDecl {
    std::string name;
    bool hasType = false;
    Vyk_HdlType type;
    bool hasKind = false;
    // A declared signal is named by default.
    Vyk_HdlInfo::SignalKind kind = Vyk_HdlInfo::KIND_NAMED;
    bool hasInit = false;
    std::string initText;
    Vyk_TextLocation initLoc;
    bool multiDriven = false;
    unsigned flags = 0;  // Vyk_Edge::Flags
    std::vector<Vyk_TextProperty> properties;
    Vyk_TextSource source;
    Vyk_TextLocation loc;
};

struct Vyk_TextNodeDecl {
    enum What { OPERATOR, INSTANCE, GROUND, POWER, EQUATION };

    What what = OPERATOR;
    std::string name;
    std::string kind;  // the operator kind, the instantiated definition, or an equation's function
    Vyk_TextLocation kindLoc;
    std::vector<Vyk_TextArgument> arguments;
    std::vector<Vyk_TextConnection> inputs;  // instances: all their connections
    std::vector<Vyk_TextConnection> outputs;
    std::vector<Vyk_TextProperty> properties;
    Vyk_TextSource source;
    Vyk_TextLocation loc;
};

// "description CLASS(arguments)" of a macro block.
struct Vyk_TextDescription {
    bool present = false;
    std::string className;
    std::vector<Vyk_TextArgument> arguments;
    Vyk_TextLocation loc;
};

struct Vyk_TextBlockDecl {
    bool isTop = false;
    bool isMacro = false;
    std::string name;      // the block name; for a macro block, its label in the file
    std::string typeName;  // a macro block's type name (the label unless 'type' gives another)
    std::vector<Vyk_TextProperty> properties;
    std::vector<Vyk_TextPortDecl> ports;
    std::vector<Vyk_TextSignalDecl> signals;
    // A deque: the graph builder drops each line once it is built, so a
    // large block's parsed form never sits beside all of its graph.
    std::deque<Vyk_TextNodeDecl> nodes;
    Vyk_TextDescription description;
    Vyk_TextLocation loc;
};

struct Vyk_TextNetlist {
    int version = 1;
    std::vector<Vyk_TextProperty> settings;  // "set NAME = VALUE": graph properties
    // A deque: a block read is never copied when the next one is added.
    std::deque<Vyk_TextBlockDecl> blocks;
};

#endif
