// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/cmd_target.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class CDocument;
class CFrameWnd;
class CView;

// One document, one frame, one view, bound to one resource id. The program gives
// factories for the three; creating the first document creates the frame, which
// creates the view. Later New and Open reuse the same three objects.
//
// The document string (the resource id's string) has seven fields separated by
// newlines: window title, document name, new-file name, filter name, extension,
// file type, file type name.
class CDocTemplate
{
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CFrameWnd *()>;
    using ViewFactory = std::function<CView *()>;

    CDocTemplate(UINT resourceId, DocumentFactory newDocument, FrameFactory newFrame,
                 ViewFactory newView);
    virtual ~CDocTemplate();

    UINT GetResourceId() const { return m_nResourceId; }
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    QString GetDocString(DocStringIndex index) const;
    // The file dialog's filter: the filter name, then all files.
    QString FileDialogFilter() const;

    // An empty path makes a new untitled document. Returns nullptr when the user
    // cancelled the save prompt, when the frame could not be created, or when the file
    // could not be opened (reported in a message box first). After a failed open in
    // a running program the document is a new untitled one.
    CDocument *OpenDocumentFile(const QString &path);

    // TRUE when the last OpenDocumentFile failed on the file itself (not on a
    // cancelled save prompt).
    BOOL LastOpenFailed() const { return m_bLastOpenFailed; }

    CDocument *GetDocument() const { return m_document.get(); }
    CFrameWnd *GetFrame() const { return m_frame; }
    // The document's own commands (Save, Save As) on the command route.
    CCmdTarget *GetDocumentCommands() { return &m_documentCommands; }

    // TRUE when the document may be replaced or closed: it is unmodified, or the
    // user answered No, or Yes and the save succeeded.
    BOOL SaveModified();
    // Save: to the document's path, or through Save As when it has none.
    BOOL DoFileSave();
    // Save As: to path, or to a name asked in the file dialog when path is empty.
    BOOL DoSave(const QString &path);

    // Called by the frame while it is destroyed, after the view's OnDestroy.
    void OnFrameDestroyed(CFrameWnd *frame);

private:
    BOOL CreateFrame();
    void DestroyFrame();
    void DocumentChanged();
    QString SuggestedSaveName() const;

    UINT m_nResourceId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    std::unique_ptr<CDocument> m_document;
    QPointer<CFrameWnd> m_frame;
    CCmdTarget m_documentCommands;
    BOOL m_bLastOpenFailed = FALSE;
};

// The template of a single-document program, by its usual name.
class CSingleDocTemplate final : public CDocTemplate
{
public:
    using CDocTemplate::CDocTemplate;
};
