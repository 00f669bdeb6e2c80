/*
 * Reads an XML file into a list of element trees, one for each child of the root. A stack holds
 * the elements still open: a start tag pushes one, text goes to the top one, and an end tag pops
 * it and hands it to its parent or to the result. Size and nesting are bounded, and errors are
 * logged here rather than returned.
 */
#include "layouts/LayoutXml.h"

#include <QDebug>
#include <QFile>
#include <QXmlStreamReader>

namespace layoutxml {
namespace {

// Deeper nesting than any stock file has is refused rather than followed.
constexpr int kMaxDepth = 32;

} // namespace

bool readEntries(const QString& path, std::vector<Element>& entries)
{
    entries.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Format XML was not found";
        return false;
    }
    // Checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxFileBytes) {
        qWarning().noquote() << "Format XML is too large:" << path;
        return false;
    }
    const QByteArray bytes = file.readAll();

    QXmlStreamReader xml(bytes);
    // The open elements: [0] the root, [1] the entry being read, ...
    std::vector<Element> stack;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Refusing the declaration also rules out entities defined in the file, which could expand
        // to far more text than the size limit allows.
        if (token == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("document type declarations are not accepted"));
            break;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (stack.empty() && sawRoot)
                break;
            if (static_cast<int>(stack.size()) >= kMaxDepth) {
                xml.raiseError(QStringLiteral("elements nested too deeply"));
                break;
            }
            sawRoot = true;
            if (!stack.empty()) {
                stack.back().hasContent = true;
                stack.back().childSeen = true;
            }
            Element e;
            e.name = xml.name().toString();
            stack.push_back(std::move(e));
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            if (stack.empty())
                continue;
            Element& e = stack.back();
            // Only text that opens the element is its value.
            if (!e.childSeen)
                e.text += xml.text().toString();
            e.hasContent = true;
        } else if (token == QXmlStreamReader::EndElement) {
            // For a root a with a child b that holds c, the end of c leaves two open elements, so
            // c joins b; the end of b leaves one, so b becomes an entry. The root itself is
            // dropped.
            Element done = std::move(stack.back());
            stack.pop_back();
            if (stack.size() == 1)
                entries.push_back(std::move(done));
            else if (!stack.empty())
                stack.back().children.push_back(std::move(done));
        }
    }
    // An error does not discard the entries completed before it, and the result is still true once
    // a root element was seen.
    if (xml.hasError()) {
        qWarning().noquote() << QStringLiteral("%1: XML error at line %2, column %3: %4")
                                    .arg(path)
                                    .arg(xml.lineNumber())
                                    .arg(xml.columnNumber())
                                    .arg(xml.errorString());
    }
    if (!sawRoot)
        return false;
    return true;
}

} // namespace layoutxml
