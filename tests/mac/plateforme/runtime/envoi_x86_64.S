// objc_msgSend pour x86-64 System V : garde tous les registres d'arguments (rdi, rsi,
// rdx, rcx, r8, r9, xmm0-xmm7 et al des appels variadiques), cherche la méthode, les
// remet, puis saute : les arguments sur la pile restent en place pour la méthode.
// Un receveur nil répond zéro dans rax, rdx, xmm0 et xmm1.

        .text
        .globl  objc_msgSend
        .type   objc_msgSend, @function
        .p2align 4
objc_msgSend:
        .cfi_startproc
        testq   %rdi, %rdi
        jz      .Lnil
        pushq   %rbp
        .cfi_def_cfa_offset 16
        .cfi_offset %rbp, -16
        movq    %rsp, %rbp
        .cfi_def_cfa_register %rbp
        subq    $192, %rsp              // pile alignée sur 16 pour movdqa et l'appel
        movdqa  %xmm0, 0(%rsp)
        movdqa  %xmm1, 16(%rsp)
        movdqa  %xmm2, 32(%rsp)
        movdqa  %xmm3, 48(%rsp)
        movdqa  %xmm4, 64(%rsp)
        movdqa  %xmm5, 80(%rsp)
        movdqa  %xmm6, 96(%rsp)
        movdqa  %xmm7, 112(%rsp)
        movq    %rdi, 128(%rsp)
        movq    %rsi, 136(%rsp)
        movq    %rdx, 144(%rsp)
        movq    %rcx, 152(%rsp)
        movq    %r8, 160(%rsp)
        movq    %r9, 168(%rsp)
        movq    %rax, 176(%rsp)
        call    ixo_sim_chercher        // (receveur, sélecteur) -> IMP
        movq    %rax, %r11
        movdqa  0(%rsp), %xmm0
        movdqa  16(%rsp), %xmm1
        movdqa  32(%rsp), %xmm2
        movdqa  48(%rsp), %xmm3
        movdqa  64(%rsp), %xmm4
        movdqa  80(%rsp), %xmm5
        movdqa  96(%rsp), %xmm6
        movdqa  112(%rsp), %xmm7
        movq    128(%rsp), %rdi
        movq    136(%rsp), %rsi
        movq    144(%rsp), %rdx
        movq    152(%rsp), %rcx
        movq    160(%rsp), %r8
        movq    168(%rsp), %r9
        movq    176(%rsp), %rax
        leave
        .cfi_def_cfa %rsp, 8
        .cfi_restore %rbp
        jmp     *%r11
.Lnil:
        xorl    %eax, %eax
        xorl    %edx, %edx
        pxor    %xmm0, %xmm0
        pxor    %xmm1, %xmm1
        ret
        .cfi_endproc
        .size   objc_msgSend, .-objc_msgSend

// Salit tous les registres d'arguments : la recherche l'appelle avant de rendre la
// méthode, pour qu'un trampoline qui oublierait d'en remettre un se voie aussitôt.
        .globl  ixo_sim_salir
        .hidden ixo_sim_salir
        .type   ixo_sim_salir, @function
        .p2align 4
ixo_sim_salir:
        .cfi_startproc
        movabsq $0x5a5a5a5a5a5a5a5a, %rax
        movq    %rax, %rdi
        movq    %rax, %rsi
        movq    %rax, %rdx
        movq    %rax, %rcx
        movq    %rax, %r8
        movq    %rax, %r9
        movq    %rax, %r10
        movq    %rax, %xmm0
        movq    %rax, %xmm1
        movq    %rax, %xmm2
        movq    %rax, %xmm3
        movq    %rax, %xmm4
        movq    %rax, %xmm5
        movq    %rax, %xmm6
        movq    %rax, %xmm7
        ret
        .cfi_endproc
        .size   ixo_sim_salir, .-ixo_sim_salir

        .section .note.GNU-stack,"",@progbits
