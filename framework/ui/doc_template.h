// SPDX-License-Identifier: MIT
// CDocTemplate: one document, one frame, one view, and the owner of the frame.
#pragma once

#include "framework/base/cmd_target.h"
#include "framework/ui/frame_owner.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class CDocument;
class CFrameWnd;
class CRecentFileList;
class CView;

// One document, one frame, one view, bound to one resource id. The program gives
// factories for the three; creating the first document creates the frame, which
// creates the view. Later New and Open reuse the same three objects.
//
// The document string (the resource id's string) has seven fields separated by
// newlines: window title, document name, new-file name, filter name, extension,
// file type, file type name.
//
// It is the owner of the frame it creates, and asks the application that holds it
// (its Owner) for the rest: the application's commands, the recent files and help.
class CDocTemplate : public CFrameOwner
{
public:
    // What the template asks of the application that holds it.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual CCmdTarget *GetAppCommands() = 0;
        virtual const CRecentFileList *GetRecentFileList() const = 0;
        // Called after every successful open and save.
        virtual void AddToRecentFileList(const QString &path) = 0;
        virtual void WinHelp(DWORD data, UINT command) = 0;
        // Called once the template's frame is being destroyed.
        virtual void OnFrameDestroyed(CFrameWnd *frame) = 0;
        virtual CPrinterSetup *GetPrinterSetup() { return nullptr; }
        // Where Open and Save As start: the folder of the last document opened or
        // saved. Empty: the user's documents folder.
        virtual QString GetDocumentFolder() const { return QString(); }
    };

    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CFrameWnd *()>;
    using ViewFactory = std::function<CView *()>;

    CDocTemplate(UINT resourceId, DocumentFactory newDocument, FrameFactory newFrame,
                 ViewFactory newView);
    ~CDocTemplate() override;

    // The application; without one the template keeps no recent files and gives no help.
    void SetOwner(Owner *owner) { m_pOwner = owner; }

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
    CFrameWnd *GetFrame() const;
    // TRUE when the document may be replaced or closed: it is unmodified, or the
    // user answered No, or Yes and the save succeeded.
    BOOL SaveModified() override;
    // Save: to the document's path, or through Save As when it has none.
    BOOL DoFileSave();
    // Save As: to path, or to a name asked in the file dialog when path is empty.
    BOOL DoSave(const QString &path);

    // What the frame asks of its owner.
    void OpenDroppedFile(const QString &path) override;
    QString GetAppTitle() const override;
    void OnFrameDestroyed(CFrameWnd *frame) override;
    CCmdTarget *GetDocumentCommands() override { return &m_documentCommands; }
    CCmdTarget *GetAppCommands() override;
    const CRecentFileList *GetRecentFileList() const override;
    void WinHelp(DWORD data, UINT command) override;
    CPrinterSetup *GetPrinterSetup() override
    {
        return m_pOwner != nullptr ? m_pOwner->GetPrinterSetup() : nullptr;
    }

private:
    BOOL CreateFrame();
    void DestroyFrame();
    void DocumentChanged();
    QString SuggestedSaveName() const;

    Owner *m_pOwner = nullptr;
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
