#ifndef VYK_MACRO_MACROPRINT_H
#define VYK_MACRO_MACROPRINT_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Vyk_Graph;

// One message of a block's report: it holds the values of the message and
// issues it when the block's collector prints. See docs/macro-messages.md.
class Vyk_MacroPrintObj {
public:
    // Type codes: what the message is about.
    enum TYPE { TYPE_INFERENCE = 0, TYPE_CONSTANT = 1, TYPE_ADVICE = 2, TYPE_ERROR = 3 };

    // flag: true for a line of the block's inference report, false for a
    // message that stands on its own (a warning, an advice).
    Vyk_MacroPrintObj(TYPE type, const std::string& blockName, bool flag);
    Vyk_MacroPrintObj(const Vyk_MacroPrintObj&) = delete;
    Vyk_MacroPrintObj& operator=(const Vyk_MacroPrintObj&) = delete;
    virtual ~Vyk_MacroPrintObj();
    // Issues the message through the message service.
    virtual void Print() = 0;

    TYPE GetType() const { return m_type; }
    const std::string& GetBlockName() const { return m_blockName; }
    bool GetFlag() const { return m_flag; }

    // With true, issues one level of indentation (INDENT) as a status text,
    // so that the status text issued next reads as a line of a table.
    void PrintIndent(bool indent) const;
    static constexpr const char* INDENT = "    ";

    // A text issued (as status) before the object's own lines by the
    // reports that have a heading; empty by default.
    const std::string& GetPrefix() const { return m_prefix; }
    void SetPrefix(const std::string& prefix) { m_prefix = prefix; }
    // Issues the prefix text when it is not empty.
    void PrintPrefix() const;

private:
    TYPE m_type;
    std::string m_blockName;
    bool m_flag;
    std::string m_prefix;
};

// The message collector of the block being processed: one process-wide
// instance at a time. The inference creates print objects and hands them
// over with Add; the flow prints them, in the order they were added, once
// the block is done, then deletes the collector.
//
// Not thread-safe: the inference stage runs on one thread.
class Vyk_MacroPrint {
public:
    // The new collector becomes the instance (a collector that was the
    // instance stays alive but is no longer returned by GetInstance).
    Vyk_MacroPrint(Vyk_Graph* graph, int section);
    Vyk_MacroPrint(const Vyk_MacroPrint&) = delete;
    Vyk_MacroPrint& operator=(const Vyk_MacroPrint&) = delete;
    // Deletes the objects not printed yet; clears the instance when it is
    // this collector.
    ~Vyk_MacroPrint();

    // The current collector, or null.
    static Vyk_MacroPrint* GetInstance();

    // Takes ownership of obj (null is ignored).
    void Add(Vyk_MacroPrintObj* obj);
    // Deletes, unprinted, the objects the test holds for (a report of
    // something a later step removed again); returns how many.
    size_t Withdraw(const std::function<bool(const Vyk_MacroPrintObj&)>& test);
    // Prints every object in the order of adding, including objects added
    // while printing, then deletes them: each object prints once.
    void Print();

    size_t GetNbObjects() const { return m_objects.size(); }
    Vyk_Graph* GetGraph() const { return m_graph; }
    int GetSection() const { return m_section; }

private:
    Vyk_Graph* m_graph;
    int m_section;
    std::vector<std::unique_ptr<Vyk_MacroPrintObj>> m_objects;
};

#endif
